// The editor's tooltips: one tool covering the editor window whose text
// follows the control under the pointer.
#include <windows.h>

#include <commctrl.h>

#include "win/graphics_win.h"

namespace {
// A tool described the way the tooltip window knows it: by the editor window.
// The first version of the record, which every comctl32 accepts.
TOOLINFOA EditorTool(HWND editor, UINT flags, const char* text) {
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.uFlags = flags;
  tool.hwnd = editor;
  tool.uId = reinterpret_cast<UINT_PTR>(editor);
  tool.lpszText = const_cast<char*>(text);
  return tool;
}
}  // namespace

void IGraphicsWin::CreateTooltips() {
  INITCOMMONCONTROLSEX init{};
  init.dwSize = sizeof init;
  init.dwICC = ICC_TAB_CLASSES;  // tabs and tooltips
  if (!InitCommonControlsEx(&init)) {
    showTooltips = false;
    return;
  }
  tooltipWindow = CreateWindowExA(
      0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, moduleHandle, nullptr);
  if (tooltipWindow == nullptr) {
    showTooltips = false;
    return;
  }
  SetWindowPos(tooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TOOLINFOA tool = EditorTool(window, TTF_IDISHWND | TTF_SUBCLASS, nullptr);
  SendMessageA(tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void IGraphicsWin::ShowTooltip() {
  IControl* control = tooltipIndex >= 0 ? ControlAtIndex(tooltipIndex) : nullptr;
  if (tooltipWindow == nullptr || control == nullptr) return;
  const char* text = control->tooltip.Text() != nullptr ? control->tooltip.Text() : "";
  TOOLINFOA tool = EditorTool(window, 0, text);
  SendMessageA(tooltipWindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  tooltipShown = true;
}

void IGraphicsWin::HideTooltip() {
  if (!tooltipShown) return;
  if (tooltipWindow != nullptr) {
    TOOLINFOA tool = EditorTool(window, 0, nullptr);
    SendMessageA(tooltipWindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  tooltipShown = false;
}
