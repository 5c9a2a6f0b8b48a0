#pragma once
#include <cstdint>

#include "core/heap_buffer.h"
#include "graphics/editor_records.h"

// Translation of X input into the editor's terms: keys into IEditorKey,
// button and modifier state into IMouseKeys, and two presses into a double
// click. Pure functions on plain records; the editor thread calls them.

// The keyboard mapping the server gives: keysyms per keycode, in columns
// (column 0 unshifted, column 1 shifted).
struct X11KeyMap {
  int minKeycode = 0;
  int keycodeCount = 0;
  int perKeycode = 0;
  HeapBuffer keysyms{4096};  // uint32_t each, keycodeCount * perKeycode of them
};

// The editor's code for a keysym: space, the four arrows, the digits and the
// letters of either case. False for every other keysym.
bool EditorKeyForKeysym(uint32_t keysym, IEditorKey& key);

// The editor's code for a physical key: its unshifted keysym, or the shifted
// one when the unshifted has none (digits on layouts that put them on shift).
bool EditorKeyForKeycode(const X11KeyMap& map, int keycode, IEditorKey& key);

// Buttons and modifiers from an event's state. The state tells what was held
// before the event, so the pressed button is added and the released one taken
// away; button 0 is for events that change no button.
IMouseKeys MouseKeysFromState(uint16_t state, int button, bool pressed);

// The common desktop defaults for a double click: a second press of the left
// button within this time (ms) and this distance (pixels on each axis).
constexpr uint32_t kDoubleClickTime = 400;
constexpr int kDoubleClickDistance = 5;

// The last press that may open a double click.
struct X11ClickHistory {
  bool valid = false;
  int button = 0;
  uint32_t time = 0;  // server time, ms; wraps around
  int x = 0;
  int y = 0;
};

// Records a press of button at (x, y) and tells whether it completes a double
// click of the left button. A completed double click is forgotten, so a third
// quick press is a single press again.
bool IsDoubleClick(X11ClickHistory& history, int button, uint32_t time, int x, int y);
