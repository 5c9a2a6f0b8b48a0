// Popup menus: the native menu built from the editor's lists, and a menu run
// as the user would choose from it, keys and all.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/win_editor_fixture.h"
#include "win/popup_menu_win.h"

namespace {
// The entry is made with new and handed to the list. The pointer is returned so a caller can still
// reach it.
IMenuEntry* AddEntry(IMenuList& list, const char* text, int flags = 0,
                     IMenuList* submenu = nullptr) {
  auto* entry = new IMenuEntry;
  entry->text.Set(text);
  entry->flags = flags;
  entry->submenu = submenu;
  list.entries.Add(entry);
  return entry;
}

// GetMenuStringA looks items up by position, and positions count separators like any other item.
std::string Label(HMENU menu, int position) {
  char text[128] = "";
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// Three entries, the second opening a submenu of two.
struct NestedMenus {
  NestedMenus() {
    AddEntry(top, "First");
    // Only the address of sub is stored here, so it is filled after top without harm.
    AddEntry(top, "More", 0, &sub);
    AddEntry(top, "Third");
    AddEntry(sub, "Inner one");
    AddEntry(sub, "Inner two");
  }
  IMenuList top;
  IMenuList sub;
};
}  // namespace

TEST(WinPopupMenu, NumberingCountsSeparatorsAndStatesShow) {
  const struct {
    int numbering;
    const char* first;
    const char* third;
  } cases[] = {{0, "A", "B"}, {1, "1: A", "3: B"}, {2, "01: A", "03: B"}, {3, "001: A", "003: B"}};
  for (const auto& c : cases) {
    IMenuList list;
    list.numbering = c.numbering;
    AddEntry(list, "A", IMenuEntry::kTicked);
    AddEntry(list, "", IMenuEntry::kSeparator);
    AddEntry(list, "B", IMenuEntry::kGreyed);
    int counter = 0;
    HMENU menu = BuildNativeMenu(list, counter);
    ASSERT_NE(menu, nullptr);
    // The counter advances once for each entry, the separator too.
    EXPECT_EQ(counter, 3);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(Label(menu, 0), c.first) << c.numbering;
    EXPECT_EQ(Label(menu, 2), c.third) << c.numbering;
    EXPECT_NE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_NE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
    // Item ids are the counter values, so the separator used up id 1.
    EXPECT_EQ(GetMenuItemID(menu, 0), 0u);
    EXPECT_EQ(GetMenuItemID(menu, 2), 2u);
    DestroyMenu(menu);
  }
}

TEST(WinPopupMenu, IdsRunDepthFirstAndLeadBackToTheirList) {
  NestedMenus menus;
  int counter = 0;
  HMENU menu = BuildNativeMenu(menus.top, counter);
  ASSERT_NE(menu, nullptr);
  // The top list's entries take 0 to 2. "More" uses up 1 even though its item carries no id. The
  // submenu's entries follow with 3 and 4, and the counter ends at 5.
  EXPECT_EQ(counter, 5);
  EXPECT_EQ(GetMenuItemID(menu, 0), 0u);
  EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(-1));  // the submenu item has no id
  EXPECT_EQ(GetMenuItemID(menu, 2), 2u);
  HMENU sub = GetSubMenu(menu, 1);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Label(menu, 1), "More");
  EXPECT_EQ(GetMenuItemID(sub, 0), 3u);
  EXPECT_EQ(GetMenuItemID(sub, 1), 4u);
  DestroyMenu(menu);

  const struct {
    int id;
    IMenuList* list;
    int position;
  } cases[] = {{0, &menus.top, 0},
               {2, &menus.top, 2},
               {3, &menus.sub, 0},
               {4, &menus.sub, 1},
               {5, nullptr, -1}};
  // A fresh start and position for each case. Id 5 lies past every entry, so no list is found.
  for (const auto& c : cases) {
    int start = 0;
    int position = -1;
    EXPECT_EQ(FindChosenList(menus.top, c.id, start, position), c.list) << c.id;
    if (c.list != nullptr) EXPECT_EQ(position, c.position) << c.id;
  }
}

// The user's keys go to the menu window once it shows.
TEST_F(WinEditorTest, ChoosingFromTheMenuReturnsTheListThatHoldsTheChoice) {
  ASSERT_NE(Open(), nullptr);
  {
    IMenuList list;
    list.numbering = 2;
    AddEntry(list, "A");
    AddEntry(list, "", IMenuEntry::kSeparator);
    AddEntry(list, "B");
    // The first Down highlights A and the second passes the separator to B. The chosen value of 2
    // is B's position with the separator counted.
    ModalAnswerer user("#32768", [](HWND menu) { PostKeys(menu, {VK_DOWN, VK_DOWN, VK_RETURN}); });
    EXPECT_EQ(editor->RunPopupMenu(list, IBounds{10, 10, 50, 30}), &list);
    EXPECT_EQ(list.chosen, 2);
    EXPECT_EQ(user.Answered(), 1);
  }
  {
    NestedMenus menus;
    // Right opens the submenu and Down moves to its second entry. Only the submenu records the
    // choice, and the top list stays at -1.
    ModalAnswerer user("#32768", [](HWND menu) {
      PostKeys(menu, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    });
    EXPECT_EQ(editor->RunPopupMenu(menus.top, IBounds{10, 10, 50, 30}), &menus.sub);
    EXPECT_EQ(menus.sub.chosen, 1);
    EXPECT_EQ(menus.top.chosen, -1);
  }
  {
    NestedMenus menus;
    // Escape closes the menu with nothing chosen, so the run returns null.
    ModalAnswerer user("#32768", [](HWND menu) { PostKeys(menu, {VK_DOWN, VK_ESCAPE}); });
    EXPECT_EQ(editor->RunPopupMenu(menus.top, IBounds{10, 10, 50, 30}), nullptr);
    EXPECT_EQ(menus.top.chosen, -1);
  }
}

TEST_F(WinEditorTest, AGreyedEntryCannotBeChosen) {
  ASSERT_NE(Open(), nullptr);
  IMenuList list;
  AddEntry(list, "Greyed", IMenuEntry::kGreyed);
  AddEntry(list, "Plain");
  // The keys end with Escape, so the menu closes even if Return chooses nothing. The null result
  // shows the greyed entry is never returned.
  ModalAnswerer user("#32768", [](HWND menu) { PostKeys(menu, {VK_DOWN, VK_RETURN, VK_ESCAPE}); });
  EXPECT_EQ(editor->RunPopupMenu(list, IBounds{10, 10, 50, 30}), nullptr);
  EXPECT_EQ(list.chosen, -1);
}

// A parameter's list of values asks through the menu and takes the choice.
TEST_F(WinEditorTest, AParameterValueChosenFromItsMenu) {
  DeclareModeList();
  SwatchControl* selector = Attach(IBounds{10, 10, 66, 66}, 0x800000, 3);
  selector->noValuePrompt = false;
  ASSERT_NE(Open(), nullptr);
  ModalAnswerer user("#32768", [](HWND menu) {
    PostKeys(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  });
  // The right press and release go to the editor window at a point inside the selector's bounds,
  // which are 10 to 66 on both axes.
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(20, 20));  // a right press asks for the value
  Send(WM_RBUTTONUP, 0, At(20, 20));
  EXPECT_EQ(user.Answered(), 1);
  EXPECT_EQ(plugin.ParamAt(3)->value, 2.0);
}
