#pragma once
#include <windows.h>

#include "graphics/editor_records.h"

// Translation of the window system's key and pointer vocabulary into the
// editor core's. Any thread; no state.

// The editor key for a virtual-key code; false for keys the editor has no code for.
bool VirtualKeyToEditorKey(WPARAM virtualKey, IEditorKey& key);

// Buttons and modifiers from a pointer message's key flags; Alt is read from
// the keyboard state, which the flags do not carry.
IMouseKeys KeysFromMessage(WPARAM flags);
