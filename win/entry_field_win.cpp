// The inline entry field: a native edit box laid over a control, whose
// messages decide its end and whose end the editor's timer carries out.
#include "win/entry_field_win.h"

#include <cstdlib>

#include "core/parameter.h"
#include "win/graphics_win.h"

namespace {
// Child id given to the edit box when it is created.
constexpr int kEntryFieldId = 99;
// Buffer for reading the committed text: at most 31 characters plus the terminator, so longer text
// is cut.
constexpr int kEntryTextSize = 32;
constexpr LRESULT kWantsAllKeys = DLGC_WANTALLKEYS;

// Any alignment other than left or right centres the text.
DWORD AlignmentStyle(int align) {
  if (align == ITextStyle::kLeft) return ES_LEFT;
  if (align == ITextStyle::kRight) return ES_RIGHT;
  return ES_CENTER;
}
}  // namespace

bool EntryAcceptsCharacter(int parameterKind, WPARAM character) {
  // Kinds numerically outside the range from kParamBool to kParamDouble accept every character.
  if (parameterKind < kParamBool || parameterKind > kParamDouble) return true;
  // Signs are accepted at any position; strtod later decides what they mean.
  if ((character >= '0' && character <= '9') || character == '-' || character == '+') return true;
  return parameterKind == kParamDouble && character == '.';
}

double EntryTextValue(const IParameter& param, const char* text) {
  if (param.kind == kParamBool || param.kind == kParamEnum) {
    int32_t found = 0;
    // No matching text yields 0.
    return param.ValueForText(text, found) ? found : 0;
  }
  // Reads only the leading number: "12abc" gives 12, "abc" gives 0, and with negateDisplay "5"
  // gives -5.
  const double value = std::strtod(text, nullptr);
  return param.negateDisplay ? -value : value;
}

void IGraphicsWin::BeginTextEntry(IControl* control, const ITextStyle& style, const IBounds& area,
                                  const char* initialText, IParameter* param) {
  // Only one field at a time; a call while one is open does nothing.
  if (control == nullptr || entryWindow != nullptr || window == nullptr) return;
  HWND field = CreateWindowExA(
      0, "EDIT", initialText != nullptr ? initialText : "",
      WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_MULTILINE | AlignmentStyle(style.align),
      area.left, area.top, area.Width() + 1, area.Height() + 1, window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEntryFieldId)), moduleHandle, nullptr);
  if (field == nullptr) return;
  // Created only after the field exists and owned until CloseTextEntry deletes it.
  entryFont = CreateFontA(style.size, 0, 0, 0, style.style == ITextStyle::kBold ? FW_BOLD : 0,
                          style.style == ITextStyle::kItalic, 0, 0, 0, 0, 0, 0, 0, style.fontName);
  SendMessageA(field, EM_LIMITTEXT, control->entryMaxChars, 0);
  SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(entryFont), 0);
  // Selects all the text so that typing replaces it.
  SendMessageA(field, EM_SETSEL, 0, -1);
  // Ours before the focus arrives, so that its arrival already counts.
  entryPrevProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EntryFieldProc)));
  // Set before SetFocus: EntryFieldProc ignores the field until entryWindow matches, and the focus
  // message must find it to mark the entry focused.
  entryWindow = field;
  entryControl = control;
  entryParam = param;
  SetFocus(field);
}

void IGraphicsWin::AbortTextEntry() {
  entryState = EntryCancel;
}

LRESULT CALLBACK EntryFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  // Finds the editor through the user data its window set on WM_CREATE.
  auto* graphics =
      reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(GetParent(field), GWLP_USERDATA));
  if (graphics == nullptr || graphics->entryWindow != field) {
    return DefWindowProcA(field, message, wParam, lParam);
  }
  graphics->HideTooltip();
  const WNDPROC previous = graphics->entryPrevProc;
  switch (message) {
    case WM_SETFOCUS:
      // These cases only record the outcome; the redraw timer carries it out through
      // FinishTextEntry.
      graphics->entryState = IGraphicsWin::EntryFocused;
      break;
    case WM_KILLFOCUS:
      graphics->entryState = IGraphicsWin::EntryCommit;
      break;
    case WM_GETDLGCODE:
      if (graphics->entryParam == nullptr) {
        // Inside a host's dialog, Enter must reach the field instead of the dialog.
        LRESULT code = CallWindowProcA(previous, field, message, wParam, lParam);
        const MSG* query = reinterpret_cast<const MSG*>(lParam);
        if (query != nullptr && query->message == WM_KEYDOWN && query->wParam == VK_RETURN) {
          code |= kWantsAllKeys;
        }
        return code;
      }
      break;
    case WM_KEYDOWN:
      // Returning 0 keeps Return and Escape from the edit box itself.
      if (wParam == VK_RETURN) {
        graphics->entryState = IGraphicsWin::EntryCommit;
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        graphics->entryState = IGraphicsWin::EntryCancel;
        return 0;
      }
      break;
    case WM_CHAR:
      // Enter's own character would start a second line in the field.
      if (wParam == '\r' || wParam == '\n') return 0;
      // Backspace always passes, and only parameter entries are filtered.
      if (graphics->entryParam != nullptr && wParam != VK_BACK &&
          !EntryAcceptsCharacter(graphics->entryParam->kind, wParam)) {
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == 1) {
        graphics->entryState = IGraphicsWin::EntryCommit;
        return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProcA(previous, field, message, wParam, lParam);
}

void IGraphicsWin::FinishTextEntry() {
  // Focused or repainted states drop back to idle and leave the field open.
  switch (entryState) {
    case EntryCancel:
      CloseTextEntry();
      break;
    case EntryCommit:
      // Commits before closing because CloseTextEntry clears the control and parameter that
      // committing needs.
      CommitTextEntry();
      CloseTextEntry();
      break;
    default:
      entryState = EntryIdle;
      break;
  }
}

void IGraphicsWin::CommitTextEntry() {
  char text[kEntryTextSize] = "";
  SendMessageA(entryWindow, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  if (entryParam != nullptr) {
    // The parsed value goes through the parameter's NormalizedOf before reaching the control.
    entryControl->ValueFromUser(entryParam->NormalizedOf(EntryTextValue(*entryParam, text)));
  } else {
    entryControl->TextFromEntry(text);
  }
}

void IGraphicsWin::CloseTextEntry() {
  HWND field = entryWindow;
  // Restores the box's own procedure so the messages of its destruction no longer reach
  // EntryFieldProc.
  SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entryPrevProc));
  entryWindow = nullptr;
  entryParam = nullptr;
  entryControl = nullptr;
  entryPrevProc = nullptr;
  entryState = EntryIdle;
  DestroyWindow(field);
  // Deleted only after the field that used it is gone.
  if (entryFont != nullptr) DeleteObject(entryFont);
  entryFont = nullptr;
}
