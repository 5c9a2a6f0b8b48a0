#pragma once
#include <xcb/xcb.h>

#include <cstdint>

#include "x11/x11_input.h"
#include "x11/x11_pixel_format.h"

// The editor's window and the connection to the X server it lives on. Each
// editor window has a connection of its own, opened with the window and
// closed with it, so nothing of ours outlives the window and the host's own
// connection is never touched. Errors arrive as events on this connection and
// are dropped there: nothing here can end the host's process. Editor thread.
struct X11EditorWindow {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_window_t parent = 0;  // the host's window
  xcb_window_t root = 0;
  xcb_gcontext_t context = 0;
  xcb_cursor_t blankCursor = 0;  // made on first use
  uint8_t depth = 0;
  X11PixelFormat format;
  uint32_t maxRequestBytes = 0;
  X11KeyMap keyMap;
  bool destroyed = false;  // the server destroyed it along with the host's window
};

// Connects to the display DISPLAY names and makes a mapped width by height
// child of the host's window parent at (x, y), filling out, a fresh record. False, with nothing
// left open, when there is no display, parent is no window on it, or its screen's pixels cannot be
// served.
bool OpenX11EditorWindow(uint32_t parent, int x, int y, int width, int height,
                         X11EditorWindow& out);

// Destroys the window (unless the server already did) and closes the
// connection once the server has seen the destruction.
void CloseX11EditorWindow(X11EditorWindow& window);

// Reads the keyboard mapping again, after the server announced a change.
bool LoadX11KeyMap(xcb_connection_t* connection, X11KeyMap& map);

// Where the window's top-left corner lies in other's coordinates; false when
// either window is gone or they are on different screens.
bool X11WindowOffsetIn(const X11EditorWindow& window, uint32_t other, int& x, int& y);

// The window's current size; false when the server cannot tell.
bool X11WindowSize(const X11EditorWindow& window, int& width, int& height);
