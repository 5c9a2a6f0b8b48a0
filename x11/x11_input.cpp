/*
 * Looks up keysyms in the server's keyboard table, turns them into editor key codes, builds button
 * and modifier state, and recognises double clicks from the stored previous press. Everything
 * works on the caller's records and keeps no state of its own.
 */
#include "x11/x11_input.h"

#include <cstdlib>

namespace {
constexpr uint32_t kKeysymSpace = 0x0020;
constexpr uint32_t kKeysymDigit0 = 0x0030;
constexpr uint32_t kKeysymDigit9 = 0x0039;
constexpr uint32_t kKeysymUpperA = 0x0041;
constexpr uint32_t kKeysymUpperZ = 0x005A;
constexpr uint32_t kKeysymLowerA = 0x0061;
constexpr uint32_t kKeysymLowerZ = 0x007A;
constexpr uint32_t kKeysymLeft = 0xFF51;
constexpr uint32_t kKeysymUp = 0xFF52;
constexpr uint32_t kKeysymRight = 0xFF53;
constexpr uint32_t kKeysymDown = 0xFF54;

constexpr uint16_t kShiftMask = 1u << 0;
constexpr uint16_t kControlMask = 1u << 2;
constexpr uint16_t kAltMask = 1u << 3;  // Mod1, where every desktop puts Alt
constexpr uint16_t kButton1Mask = 1u << 8;
constexpr uint16_t kButton3Mask = 1u << 10;

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;

uint32_t KeysymAt(const X11KeyMap& map, int keycode, int column) {
  const int index = keycode - map.minKeycode;
  // A keycode outside the table or a column it lacks gives 0, which the callers take as no keysym.
  if (index < 0 || index >= map.keycodeCount || column >= map.perKeycode) return 0;
  const auto* keysyms = reinterpret_cast<const uint32_t*>(map.keysyms.Data());
  if (keysyms == nullptr) return 0;
  // Rows of perKeycode keysyms per keycode: with 4 per keycode, keycode minKeycode + 10 in column
  // 1 is element 41.
  return keysyms[index * map.perKeycode + column];
}
}  // namespace

bool EditorKeyForKeysym(uint32_t keysym, IEditorKey& key) {
  int code;
  if (keysym == kKeysymSpace) {
    code = kKeySpace;
  } else if (keysym == kKeysymUp) {
    code = kKeyUp;
  } else if (keysym == kKeysymDown) {
    code = kKeyDown;
  } else if (keysym == kKeysymLeft) {
    code = kKeyLeft;
  } else if (keysym == kKeysymRight) {
    code = kKeyRight;
  } else if (keysym >= kKeysymDigit0 && keysym <= kKeysymDigit9) {
    // Keysyms '0' to '9' are consecutive, so '7' gives the code seven past kKeyDigit0; letters
    // below work the same way.
    code = kKeyDigit0 + int(keysym - kKeysymDigit0);
  } else if (keysym >= kKeysymUpperA && keysym <= kKeysymUpperZ) {
    code = kKeyLetterA + int(keysym - kKeysymUpperA);
  } else if (keysym >= kKeysymLowerA && keysym <= kKeysymLowerZ) {
    // Both cases give the same code, so the editor never sees the letter's case.
    code = kKeyLetterA + int(keysym - kKeysymLowerA);
  } else {
    return false;
  }
  key = static_cast<IEditorKey>(code);
  return true;
}

bool EditorKeyForKeycode(const X11KeyMap& map, int keycode, IEditorKey& key) {
  const uint32_t unshifted = KeysymAt(map, keycode, 0);
  // The unshifted keysym wins whenever it maps; the shifted one is tried only otherwise.
  if (unshifted != 0) {
    if (EditorKeyForKeysym(unshifted, key)) return true;
  }
  const uint32_t shifted = KeysymAt(map, keycode, 1);
  return shifted != 0 && EditorKeyForKeysym(shifted, key);
}

IMouseKeys MouseKeysFromState(uint16_t state, int button, bool pressed) {
  IMouseKeys keys;
  keys.left = (state & kButton1Mask) != 0;
  keys.right = (state & kButton3Mask) != 0;
  // The state shows buttons as they were before the event, so a release passes pressed false to
  // clear a bit still set there.
  if (button == kLeftButton) keys.left = pressed;
  if (button == kRightButton) keys.right = pressed;
  keys.shift = (state & kShiftMask) != 0;
  keys.control = (state & kControlMask) != 0;
  keys.alt = (state & kAltMask) != 0;
  return keys;
}

bool IsDoubleClick(X11ClickHistory& history, int button, uint32_t time, int x, int y) {
  // The subtraction is unsigned, so it survives the server clock's wrap: 0xFFFFFF00 then
  // 0x00000050 is 336 ms apart and still completes.
  const bool completes = history.valid && button == kLeftButton && history.button == kLeftButton &&
                         time - history.time <= kDoubleClickTime &&
                         std::abs(x - history.x) <= kDoubleClickDistance &&
                         std::abs(y - history.y) <= kDoubleClickDistance;
  if (completes) {
    history.valid = false;
    return true;
  }
  // Any press that does not complete, including a right press, becomes the new history, so a right
  // press between two left ones breaks the double click.
  history = X11ClickHistory{true, button, time, x, y};
  return false;
}
