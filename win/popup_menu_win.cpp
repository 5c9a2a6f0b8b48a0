/*
 * Turns a tree of editor menu lists into a native popup menu, shows it under an anchor and maps
 * the chosen command id back to its list and position. BuildNativeMenu and FindChosenList hand out
 * ids by the same walk, so they must visit the lists in the same order from the same starting
 * counter; RunPopupMenu starts both at 0. The choice is read from the command message the menu
 * posts to the editor window. The matching list's chosen field is set before that list is
 * returned.
 */
#include "win/popup_menu_win.h"

#include <cstdio>

#include "win/graphics_win.h"

namespace {
constexpr int kLabelSize = 160;

// The entry's text, numbered by its 1-based place in its own list when asked.
void EntryLabel(const IMenuList& list, int position, char* label, int size) {
  const char* text = list.entries.Get(position)->text.Text();
  if (text == nullptr) text = "";
  // numbering 2 and position 4 give "05: text"; any other numbering gives the text alone. The
  // label is cut to 159 characters.
  static const char* const kNumberFormats[] = {"%1d: %s", "%02d: %s", "%03d: %s"};
  if (list.numbering >= 1 && list.numbering <= 3) {
    std::snprintf(label, size, kNumberFormats[list.numbering - 1], position + 1, text);
  } else {
    std::snprintf(label, size, "%s", text);
  }
}
}  // namespace

HMENU BuildNativeMenu(const IMenuList& list, int& counter) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  // Every entry, including separators and submenu entries, takes one id from this block. With
  // three root entries whose second holds two entries, the root takes 0..2 and the submenu 3..4,
  // and id 1 appears in no menu.
  const int first = counter;
  counter += list.entries.Count();
  for (int i = 0; i < list.entries.Count(); ++i) {
    const IMenuEntry& entry = *list.entries.Get(i);
    if ((entry.flags & IMenuEntry::kSeparator) != 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    char label[kLabelSize];
    EntryLabel(list, i, label, sizeof label);
    if (entry.submenu != nullptr) {
      // A submenu that cannot be made is left out rather than shown empty.
      if (HMENU sub = BuildNativeMenu(*entry.submenu, counter)) {
        AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), label);
      }
      continue;
    }
    UINT state = MF_STRING;
    // Greyed entries are shown grey; inactive ones cannot be chosen but keep their normal look.
    if ((entry.flags & IMenuEntry::kGreyed) != 0) state |= MF_GRAYED;
    if ((entry.flags & IMenuEntry::kInactive) != 0) state |= MF_DISABLED;
    if ((entry.flags & IMenuEntry::kTicked) != 0) state |= MF_CHECKED;
    AppendMenuA(menu, state, static_cast<UINT_PTR>(first + i), label);
  }
  return menu;
}

IMenuList* FindChosenList(IMenuList& list, int id, int& counter, int& position) {
  const int first = counter;
  counter += list.entries.Count();
  // The id falls in this list's own block; otherwise the submenus are searched in entry order,
  // advancing counter as the build did.
  if (id >= first && id < counter) {
    position = id - first;
    return &list;
  }
  for (int i = 0; i < list.entries.Count(); ++i) {
    IMenuList* sub = list.entries.Get(i)->submenu;
    if (sub == nullptr) continue;
    if (IMenuList* found = FindChosenList(*sub, id, counter, position)) return found;
  }
  return nullptr;
}

IMenuList* IGraphicsWin::RunPopupMenu(IMenuList& menu, const IBounds& anchor) {
  ResetCapture();
  int counter = 0;
  HMENU native = BuildNativeMenu(menu, counter);
  if (native == nullptr) return nullptr;
  // The anchor's bottom-left corner, turned into screen coordinates, so the menu opens just below
  // it.
  POINT corner{anchor.left, anchor.bottom};
  ClientToScreen(window, &corner);
  IMenuList* chosen = nullptr;
  // The choice arrives as a command message posted to the editor window.
  BOOL tracked;
  {
    MutexReleaser menuWaitsOnAPerson(InstanceLock());
    // Without TPM_RETURNCMD the result only reports success, and the id arrives separately as a
    // WM_COMMAND. The lock is taken again before the lookup.
    tracked = TrackPopupMenu(native, TPM_LEFTBUTTON, corner.x, corner.y, 0, window, nullptr);
  }
  if (tracked && window != nullptr) {
    MSG command;
    // Only a WM_COMMAND for this window is removed; a high word of 0 marks it as coming from a
    // menu.
    if (PeekMessageA(&command, window, WM_COMMAND, WM_COMMAND, PM_REMOVE) &&
        HIWORD(command.wParam) == 0) {
      int start = 0;
      int position = -1;
      chosen = FindChosenList(menu, LOWORD(command.wParam), start, position);
      if (chosen != nullptr) chosen->chosen = position;
    }
  }
  DestroyMenu(native);
  const RECT all{0, 0, Width(), Height()};
  // The whole editor is repainted without erasing, to clear what the menu covered.
  if (window != nullptr) InvalidateRect(window, &all, FALSE);
  return chosen;
}
