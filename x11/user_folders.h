#pragma once
#include "core/heap_string.h"

// The folders the editor may offer the user, found the Linux way. Folders of
// programs and libraries end with "/", the others do not; a folder that
// cannot be found is "". Any thread.

// The folder of the host's program.
void FindHostFolder(HeapString& out);
// The folder of the library that holds this code (the plug-in).
void FindLibraryFolder(HeapString& out);
// The user's desktop: XDG_DESKTOP_DIR from the user-dirs settings, else ~/Desktop.
void FindDesktopFolder(HeapString& out);
// Application data: the first of XDG_DATA_DIRS (/usr/local/share) system-wide,
// XDG_DATA_HOME (~/.local/share) for the user.
void FindAppDataFolder(HeapString& out, bool systemWide);
