// The system colour chooser, titled with the caller's prompt, keeping the
// user's custom colours from one dialog to the next.
#include <windows.h>

#include <commdlg.h>

#include "win/graphics_win.h"

namespace {
constexpr int kCustomColorCount = 16;

// Titles the dialog with the prompt and leaves everything else to the dialog.
UINT_PTR CALLBACK ColorDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* choose = reinterpret_cast<const CHOOSECOLORA*>(lParam);
    const auto* prompt = reinterpret_cast<const char*>(choose->lCustData);
    if (prompt != nullptr && prompt[0] != '\0') SetWindowTextA(dialog, prompt);
  }
  return 0;
}
}  // namespace

bool IGraphicsWin::AskForColor(IColorARGB& color, const char* prompt) {
  if (window == nullptr) return false;
  if (!customColors) customColors.reset(new COLORREF[kCustomColorCount]());
  CHOOSECOLORA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = window;
  choose.rgbResult = RGB(color.R, color.G, color.B);
  choose.lpCustColors = customColors.get();
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
  choose.lCustData = reinterpret_cast<LPARAM>(prompt);
  choose.lpfnHook = ColorDialogHook;
  {
    MutexReleaser dialogWaitsOnAPerson(InstanceLock());
    if (!ChooseColorA(&choose)) return false;
  }
  // The chooser knows no transparency: alpha stays the caller's.
  color.R = GetRValue(choose.rgbResult);
  color.G = GetGValue(choose.rgbResult);
  color.B = GetBValue(choose.rgbResult);
  return true;
}
