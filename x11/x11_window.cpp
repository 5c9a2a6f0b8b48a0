/*
 * Opens the editor's child window on a connection of its own and works out how that screen wants
 * image pixels. OpenX11EditorWindow connects, finds the parent's root and screen, and derives the
 * pixel format from the root visual and its pixmap format. It then creates the window, a graphics
 * context and the key map before mapping the window. Every failure before the window exists goes
 * through Disconnect, which resets the record. CloseX11EditorWindow frees the server objects,
 * waits for a round trip and disconnects; the two queries refuse a closed record or a window the
 * server destroyed.
 */
#include "x11/x11_window.h"

#include <cstdlib>
#include <cstring>

namespace {
// X protocol visual class codes; only these two are accepted, since their pixel values carry
// separate red, green and blue fields.
constexpr uint8_t kTrueColor = 4;
constexpr uint8_t kDirectColor = 5;

// STRUCTURE_NOTIFY is the mask that delivers the window's destroy and configure notifications.
constexpr uint32_t kEditorEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                   XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                   XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                   XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The parent may sit on any screen of the display, so the screen is picked by the parent's root,
// not taken as the default.
xcb_screen_t* ScreenWithRoot(const xcb_setup_t* setup, xcb_window_t root) {
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
    if (it.data->root == root) return it.data;
  }
  return nullptr;
}

const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id) {
  for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen); depth.rem;
       xcb_depth_next(&depth)) {
    for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
         xcb_visualtype_next(&visual)) {
      if (visual.data->visual_id == id) return visual.data;
    }
  }
  return nullptr;
}

// The image layout of the screen's own visual, which our window uses.
bool DescribeScreenPixels(const xcb_setup_t* setup, const xcb_screen_t* screen,
                          X11PixelFormat& format) {
  const xcb_visualtype_t* visual = FindVisual(screen, screen->root_visual);
  if (visual == nullptr) return false;
  if (visual->_class != kTrueColor && visual->_class != kDirectColor) return false;
  bool found = false;
  // The pixmap format of the root depth gives bits per pixel and row padding; the first match
  // wins, and with none the screen is refused.
  for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem;
       xcb_format_next(&it)) {
    if (it.data->depth == screen->root_depth) {
      format.bitsPerPixel = it.data->bits_per_pixel;
      format.scanlinePad = it.data->scanline_pad;
      found = true;
      break;
    }
  }
  if (!found) return false;
  format.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  format.redMask = visual->red_mask;
  format.greenMask = visual->green_mask;
  format.blueMask = visual->blue_mask;
  return IsServablePixelFormat(format);
}

// Waits until the server has handled every request sent so far.
void RoundTrip(xcb_connection_t* connection) {
  // Any request with a reply serves here; the reply is freed unread.
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Resets the record to its closed state. Failed opens come here too, since a connection that
// failed still has to be passed to xcb_disconnect.
void Disconnect(X11EditorWindow& window) {
  xcb_disconnect(window.connection);
  window.connection = nullptr;
  window.window = window.parent = window.root = 0;
  window.context = 0;
  window.blankCursor = 0;
  window.destroyed = false;
  window.keyMap.keysyms.Release();
  window.keyMap.keycodeCount = 0;
}
}  // namespace

bool LoadX11KeyMap(xcb_connection_t* connection, X11KeyMap& map) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // Keycodes run inclusive: min 8 and max 255 give 248 keycodes.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)),
      nullptr);
  if (reply == nullptr) return false;
  const int perKeycode = reply->keysyms_per_keycode;
  const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
  bool loaded = false;
  // The reply must hold perKeycode keysyms for every requested keycode, and Resize takes bytes; if
  // either size check fails, map is not written.
  if (perKeycode > 0 && total >= count * perKeycode &&
      map.keysyms.Resize(total * int(sizeof(uint32_t))) != nullptr) {
    std::memcpy(map.keysyms.Data(), xcb_get_keyboard_mapping_keysyms(reply),
                size_t(total) * sizeof(uint32_t));
    map.minKeycode = setup->min_keycode;
    map.keycodeCount = count;
    map.perKeycode = perKeycode;
    loaded = true;
  }
  free(reply);
  return loaded;
}

bool OpenX11EditorWindow(uint32_t parent, int x, int y, int width, int height,
                         X11EditorWindow& out) {
  if (parent == 0 || width < 1 || height < 1) return false;
  out.connection = xcb_connect(nullptr, nullptr);
  // xcb_connect always returns a connection object, so failure shows only through
  // xcb_connection_has_error.
  if (xcb_connection_has_error(out.connection)) {  // also without DISPLAY
    Disconnect(out);
    return false;
  }
  xcb_connection_t* c = out.connection;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(c, xcb_get_geometry(c, parent), nullptr);
  if (geometry == nullptr) {  // no window of this display
    Disconnect(out);
    return false;
  }
  out.root = geometry->root;
  free(geometry);
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_screen_t* screen = ScreenWithRoot(setup, out.root);
  if (screen == nullptr || !DescribeScreenPixels(setup, screen, out.format)) {
    Disconnect(out);
    return false;
  }
  out.parent = parent;
  out.depth = screen->root_depth;
  // XCB reports the maximum request length in 4-byte units, so it is converted to bytes.
  out.maxRequestBytes = xcb_get_maximum_request_length(c) * 4u;

  // Our own visual and colormap, so a host window of another depth is no obstacle.
  out.window = xcb_generate_id(c);
  // Values follow the order of their XCB_CW bits: black background, border pixel 0, event mask,
  // colormap. X requires the border pixel and colormap to be given when the window's depth or
  // visual differ from the parent's.
  const uint32_t windowValues[] = {screen->black_pixel, 0, kEditorEvents, screen->default_colormap};
  const xcb_void_cookie_t created = xcb_create_window_checked(
      c, screen->root_depth, out.window, parent, int16_t(x), int16_t(y), uint16_t(width),
      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, windowValues);
  // The checked request lets xcb_request_check wait for the server, so a bad parent or mismatch
  // fails here rather than arriving later as an error event.
  if (xcb_generic_error_t* error = xcb_request_check(c, created)) {
    free(error);
    Disconnect(out);
    return false;
  }
  out.context = xcb_generate_id(c);
  const uint32_t contextValues[] = {0};
  // Graphics exposures are off, so copies drawn with this context produce no GraphicsExpose or
  // NoExpose events.
  xcb_create_gc(c, out.context, out.window, XCB_GC_GRAPHICS_EXPOSURES, contextValues);
  LoadX11KeyMap(c, out.keyMap);  // without it keys just reach no control
  xcb_map_window(c, out.window);
  // Sends the queued requests without waiting for the server to handle them.
  xcb_flush(c);
  return true;
}

void CloseX11EditorWindow(X11EditorWindow& window) {
  if (window.connection == nullptr) return;
  xcb_connection_t* c = window.connection;
  // On a broken connection no requests are sent, but Disconnect still releases the connection and
  // resets the record.
  if (!xcb_connection_has_error(c)) {
    if (!window.destroyed) xcb_destroy_window(c, window.window);
    xcb_free_gc(c, window.context);
    if (window.blankCursor != 0) xcb_free_cursor(c, window.blankCursor);
    // The host may destroy its own window next: ours must be gone by then.
    RoundTrip(c);
  }
  Disconnect(window);
}

bool X11WindowOffsetIn(const X11EditorWindow& window, uint32_t other, int& x, int& y) {
  if (window.connection == nullptr || window.destroyed) return false;
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      window.connection, xcb_translate_coordinates(window.connection, window.window, other, 0, 0),
      nullptr);
  if (reply == nullptr) return false;
  // Coordinates from another screen mean nothing, so x and y are written only when same_screen is
  // set and are otherwise left as they were.
  const bool sameScreen = reply->same_screen != 0;
  if (sameScreen) {
    x = reply->dst_x;
    y = reply->dst_y;
  }
  free(reply);
  return sameScreen;
}

bool X11WindowSize(const X11EditorWindow& window, int& width, int& height) {
  if (window.connection == nullptr || window.destroyed) return false;
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
      window.connection, xcb_get_geometry(window.connection, window.window), nullptr);
  if (reply == nullptr) return false;
  width = reply->width;
  height = reply->height;
  free(reply);
  return true;
}
