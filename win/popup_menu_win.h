#pragma once
#include <windows.h>

#include "graphics/menu.h"

// Native popup menus from the editor's menu lists. Command ids run depth
// first: a list's own entries take a block of consecutive ids from counter on,
// then its submenus, in entry order, take theirs. Window thread.

// The native menu for list and its submenus, counter advanced past every id
// handed out; null when the menu could not be made. The caller destroys it.
HMENU BuildNativeMenu(const IMenuList& list, int& counter);

// The list holding the entry with that command id, and the entry's position
// in it; null when no entry has the id. counter starts where the build's did.
IMenuList* FindChosenList(IMenuList& list, int id, int& counter, int& position);
