// Well-known folders and clipboard text on Windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "tests/test_plugin.h"
#include "win/folders_win.h"
#include "win/graphics_win.h"

namespace {
// Puts UTF-16 text on the clipboard, or empties it for null.
bool PutOnClipboard(const wchar_t* text) {
  // OpenClipboard can fail while another window holds the clipboard, and then nothing is emptied
  // or put. EmptyClipboard runs for null text too, so a null call leaves the clipboard with no
  // text at all.
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool put = true;
  if (text != nullptr) {
    // The size counts the terminating null: "ab" takes (2 + 1) * 2 = 6 bytes.
    const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    // Once SetClipboardData succeeds, the clipboard owns the memory, so it is not freed here.
    put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  }
  CloseClipboard();
  return put;
}

class WinServices : public ::testing::Test {
 protected:
  // The plugin is declared before the editor, so it is built first and the editor gets the address
  // of a finished object.
  WinServices() : plugin(TestPlugin::Setup()), editor(&plugin, 360, 104) {}
  TestPlugin plugin;
  IGraphicsWin editor;
};
}  // namespace

TEST(WinFolders, AFolderIsThePathUpToItsLastBackslash) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Program Files\\Host\\host.exe", "C:\\Program Files\\Host\\"},
      {"C:\\host.exe", "C:\\"},
      {"host.exe", ""},  // no backslash at all
      {"C:\\Host\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    HeapString folder;
    // Each case starts from a non-empty string, so a path with no folder must empty it and not
    // leave the old text behind.
    folder.Set("stale");
    FolderOfPath(c.path, folder);
    EXPECT_STREQ(folder.Text(), c.folder) << c.path;
  }
}

TEST_F(WinServices, TheHostsAndTheLibrarysFolders) {
  char program[MAX_PATH] = "";
  // Together, the checks below mean the host folder is exactly the program's path up to and
  // including its last backslash.
  GetModuleFileNameA(nullptr, program, sizeof program);
  HeapString host;
  editor.HostFolder(host);
  ASSERT_GT(host.Length(), 0);
  EXPECT_EQ(host.Text()[host.Length() - 1], '\\');
  EXPECT_EQ(std::strncmp(program, host.Text(), host.Length()), 0);
  EXPECT_EQ(std::strchr(program + host.Length(), '\\'), nullptr);

  HeapString library;
  // With the library's module set to the program itself, its folder must match the host folder.
  editor.moduleHandle = GetModuleHandleA(nullptr);
  editor.LibraryFolder(library);
  EXPECT_STREQ(library.Text(), host.Text());
}

TEST_F(WinServices, DesktopAndApplicationDataFolders) {
  HeapString desktop, shared, user, userAgain;
  editor.DesktopFolder(desktop);
  editor.AppDataFolder(shared, true);
  editor.AppDataFolder(user, false);
  editor.UserAppDataFolder(userAgain);
  EXPECT_GT(desktop.Length(), 0);
  EXPECT_GT(shared.Length(), 0);
  EXPECT_GT(user.Length(), 0);
  // The machine-wide and the per-user folders differ, and UserAppDataFolder agrees with
  // AppDataFolder for one user.
  EXPECT_STRNE(shared.Text(), user.Text());
  EXPECT_STREQ(userAgain.Text(), user.Text());
}

TEST_F(WinServices, ClipboardTextArrivesAsUtf8) {
  ASSERT_TRUE(PutOnClipboard(L"Gr\u00FC\u00DFe \u2192 \u266B 12,5"));
  HeapString text;
  EXPECT_TRUE(editor.ReadClipboardText(text));
  // Each non-ASCII character becomes two or three UTF-8 bytes, for example U+00FC becomes C3 BC.
  // The literal is split after \x9F because "e" is a hex digit and would otherwise join that
  // escape.
  EXPECT_STREQ(text.Text(),
               "Gr\xC3\xBC\xC3\x9F"
               "e \xE2\x86\x92 \xE2\x99\xAB 12,5");

  ASSERT_TRUE(PutOnClipboard(nullptr));
  text.Set("stale");
  // With no text on the clipboard, the read fails and still empties the string.
  EXPECT_FALSE(editor.ReadClipboardText(text));
  EXPECT_STREQ(text.Text(), "");
}
