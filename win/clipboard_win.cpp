// Text from the clipboard, as UTF-8.
#include <windows.h>

#include <vector>

#include "win/graphics_win.h"

namespace {
// The clipboard's Unicode text converted to UTF-8; false when there is none.
// The clipboard must be open.
bool ConvertClipboardText(HeapString& out) {
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return false;
  const auto* wide = static_cast<const wchar_t*>(GlobalLock(data));
  if (wide == nullptr) return false;
  bool converted = false;
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size > 0) {
    std::vector<char> utf8(static_cast<size_t>(size) + 1, '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr) > 0) {
      out.Set(utf8.data());
      converted = true;
    }
  }
  GlobalUnlock(data);
  return converted;
}
}  // namespace

bool IGraphicsWin::ReadClipboardText(HeapString& out) {
  bool found = false;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(nullptr)) {
    found = ConvertClipboardText(out);
    CloseClipboard();
  }
  if (!found) out.Set("");
  return found;
}
