/*
 * Maps Windows virtual-key codes to editor keys, using named keys plus fixed offsets for digits
 * and letters. It also builds the pointer's button and modifier state from a message's flags and
 * the live Alt state.
 */
#include "win/editor_input_win.h"

bool VirtualKeyToEditorKey(WPARAM virtualKey, IEditorKey& key) {
  int code;
  if (virtualKey == VK_SPACE) {
    code = kKeySpace;
  } else if (virtualKey == VK_UP) {
    code = kKeyUp;
  } else if (virtualKey == VK_DOWN) {
    code = kKeyDown;
  } else if (virtualKey == VK_LEFT) {
    code = kKeyLeft;
  } else if (virtualKey == VK_RIGHT) {
    code = kKeyRight;
  } else if (virtualKey >= '0' && virtualKey <= '9') {
    // '0' (0x30) gives 5 and '9' gives 14.
    code = static_cast<int>(virtualKey) - 0x2B;
  } else if (virtualKey >= 'A' && virtualKey <= 'Z') {
    // 'A' (0x41) gives 15 and 'Z' gives 40.
    code = static_cast<int>(virtualKey) - 0x32;
  } else if (virtualKey >= 0x61 && virtualKey <= 0x7A) {
    // Lower-case codes as some hosts forward them; F1 to F11 share the range.
    code = static_cast<int>(virtualKey) - 0x52;
  } else {
    return false;
  }
  key = static_cast<IEditorKey>(code);
  return true;
}

IMouseKeys KeysFromMessage(WPARAM flags) {
  IMouseKeys keys;
  keys.left = (flags & MK_LBUTTON) != 0;
  keys.right = (flags & MK_RBUTTON) != 0;
  keys.shift = (flags & MK_SHIFT) != 0;
  keys.control = (flags & MK_CONTROL) != 0;
  // GetKeyState is negative while the key is down.
  keys.alt = GetKeyState(VK_MENU) < 0;
  return keys;
}
