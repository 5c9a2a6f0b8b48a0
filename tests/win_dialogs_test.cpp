// The editor's modal dialogs, answered from the test as a user would answer
// them: files, colours, message boxes and the web address's confirmation.
// Nothing here reaches a browser or the network.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "tests/win_editor_fixture.h"
#include "win/file_dialog_win.h"

namespace {
// Drives the editor's file, colour, message and web-address dialogs without a user. Each
// ModalAnswerer waits for a window of the standard dialog class and answers it with a callback
// that posts a command, so that the editor's blocking call returns as if a button had been
// clicked. ScratchFolder gives the file dialogs a real folder, named after the process id, which
// is emptied afterwards. The pattern and formatting helpers are checked without any window, while
// the dialog tests first need Open() to bind the editor and create its window.
constexpr const char* kDialogClass = "#32770";

// A fresh folder under the temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    // The temporary path already ends in a backslash, and this one adds another, so file names can
    // be appended to path directly.
    path = std::string(temp) + "grittbox-dialogs-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path.c_str(), nullptr);
  }
  // Deletes only the plain files directly inside the folder, because RemoveDirectoryA succeeds
  // only on an empty folder.
  ~ScratchFolder() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileA((path + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
  }
  std::string path;
};

// Types a name into a file dialog and confirms it.
void TypeFileNameAndConfirm(HWND dialog, const char* name) {
  HWND nameField = GetDlgItem(dialog, 0x480);                       // the classic name field
  if (nameField == nullptr) nameField = GetDlgItem(dialog, 0x47c);  // the newer combo box
  SetWindowTextA(nameField, name);
  // Posting rather than sending lets the callback return at once, so the dialog handles IDOK
  // inside its own modal loop.
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

void Press(HWND dialog, int button) {
  // The button id in wParam stands for a click on that button, for example IDOK, IDCANCEL or IDNO.
  PostMessageA(dialog, WM_COMMAND, button, 0);
}
}  // namespace

// Traces how the extension list is split on single spaces. "fxp  fxb" yields fxp, an empty piece
// and fxb, giving "*.fxp;*.;*.fxb". The default extension is the first piece, cut to fit a 16-byte
// buffer: 15 characters and the terminator.
TEST(WinFileDialog, PatternsAndDefaultExtensionsFromTheExtensionList) {
  const struct {
    const char* extensions;
    const char* pattern;
    const char* extension;
  } cases[] = {
      {"fxp fxb", "*.fxp;*.fxb", "fxp"},
      {"fxp", "*.fxp", "fxp"},
      {"fxp  fxb", "*.fxp;*.;*.fxb", "fxp"},  // two spaces: an empty extension between
      {"fxp ", "*.fxp", "fxp"},               // a trailing space adds nothing
      {" fxp", "*.;*.fxp", ""},               // a leading space: an empty one first
      {"abcdefghijklmnopqrst", "*.abcdefghijklmnopqrst", "abcdefghijklmno"},
  };
  for (const auto& c : cases) {
    char pattern[128];
    char extension[16];
    FileDialogPattern(c.extensions, pattern, sizeof pattern);
    FileDialogDefaultExtension(c.extensions, extension, sizeof extension);
    EXPECT_STREQ(pattern, c.pattern) << c.extensions;
    EXPECT_STREQ(extension, c.extension) << c.extensions;
  }
  char small[8];
  // Eight bytes hold the seven characters "*.fxp;*" and the terminator.
  FileDialogPattern("fxp fxb", small, sizeof small);  // cut, never overrun
  EXPECT_STREQ(small, "*.fxp;*");
}

TEST(WinFileDialog, FormatLimitedCutsToTheLimit) {
  HeapString out;
  // A limit of 5 keeps five characters, "C:\fo", so the limit counts characters rather than buffer
  // bytes.
  FormatLimited(out, 5, "%s%s", "C:", "\\folder\\");
  EXPECT_STREQ(out.Text(), "C:\\fo");
  FormatLimited(out, 256, "%s%s", "C:", "\\folder\\");
  EXPECT_STREQ(out.Text(), "C:\\folder\\");
  FormatLimited(out, 4, "%s", "");
  EXPECT_STREQ(out.Text(), "");
}

TEST_F(WinEditorTest, SavingAFileNamesItInTheChosenFolderWithTheDefaultExtension) {
  ScratchFolder scratch;
  HeapString fileName;
  HeapString folder;
  // With no editor window yet, no dialog appears and fileName stays empty, so no answerer is
  // needed here.
  editor->AskForFile(fileName, 1, folder, "fxp fxb");  // no window yet: nothing asked
  EXPECT_STREQ(fileName.Text(), "");

  ASSERT_NE(Open(), nullptr);
  folder.Set(scratch.path.c_str());
  // Only the bare name "preset" is typed; the expected result adds the first listed extension and
  // the chosen folder. Both are compared ignoring case.
  ModalAnswerer user(kDialogClass, [](HWND dialog) { TypeFileNameAndConfirm(dialog, "preset"); });
  editor->AskForFile(fileName, 1, folder, "fxp fxb");
  EXPECT_EQ(user.Answered(), 1);
  EXPECT_TRUE(user.Showed("*.fxp;*.fxb"));
  ASSERT_NE(fileName.Text(), nullptr);
  EXPECT_EQ(_stricmp(fileName.Text(), (scratch.path + "preset.fxp").c_str()), 0) << fileName.Text();
  EXPECT_EQ(_stricmp(folder.Text(), scratch.path.c_str()), 0) << folder.Text();
}

TEST_F(WinEditorTest, OpeningAnExistingFileAndCancelling) {
  ScratchFolder scratch;
  const std::string bank = scratch.path + "bank.fxb";
  // Creates an empty bank.fxb so that the open dialog has an existing file to confirm.
  HANDLE file = CreateFileA(bank.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  ASSERT_NE(Open(), nullptr);
  HeapString fileName;
  HeapString folder;
  folder.Set(scratch.path.c_str());
  {
    ModalAnswerer user(kDialogClass,
                       [](HWND dialog) { TypeFileNameAndConfirm(dialog, "bank.fxb"); });
    editor->AskForFile(fileName, 0, folder, "fxb");
    EXPECT_EQ(user.Answered(), 1);
    EXPECT_EQ(_stricmp(fileName.Text(), bank.c_str()), 0) << fileName.Text();
  }
  {
    folder.Set("");  // an empty folder starts on the desktop and stays so when cancelled
    HeapString desktop;
    // The desktop folder is read before the dialog so it can be compared with folder after the
    // cancel.
    editor->DesktopFolder(desktop);
    ModalAnswerer user(kDialogClass, [](HWND dialog) { Press(dialog, IDCANCEL); });
    editor->AskForFile(fileName, 0, folder, "fxb");
    EXPECT_EQ(user.Answered(), 1);
    EXPECT_STREQ(fileName.Text(), "");
    EXPECT_STREQ(folder.Text(), desktop.Text());
  }
}

TEST_F(WinEditorTest, TheColourChooserKeepsAlphaAndShowsThePrompt) {
  IColorARGB colour{128, 10, 20, 30};
  EXPECT_FALSE(editor->AskForColor(colour, "Knob colour"));  // no window
  ASSERT_NE(Open(), nullptr);
  {
    ModalAnswerer user(kDialogClass, [](HWND dialog) { Press(dialog, IDOK); });
    EXPECT_TRUE(editor->AskForColor(colour, "Knob colour"));
    EXPECT_EQ(user.Answered(), 1);
    EXPECT_TRUE(user.Showed("Knob colour"));
  }
  // Pressing OK without picking a colour leaves all four channels as they were, alpha included.
  EXPECT_EQ(colour.A, 128);
  EXPECT_EQ(colour.R, 10);
  EXPECT_EQ(colour.G, 20);
  EXPECT_EQ(colour.B, 30);
  ASSERT_NE(editor->customColors, nullptr);
  // Written before the cancelled dialog and read back after it, to show the custom colours outlive
  // each dialog.
  editor->customColors[3] = RGB(1, 2, 3);
  {
    ModalAnswerer user(kDialogClass, [](HWND dialog) { Press(dialog, IDCANCEL); });
    IColorARGB unchanged{7, 40, 50, 60};
    EXPECT_FALSE(editor->AskForColor(unchanged, nullptr));
    EXPECT_EQ(unchanged.R, 40);
    EXPECT_EQ(unchanged.A, 7);
  }
  EXPECT_EQ(editor->customColors[3], RGB(1, 2, 3));  // kept from one dialog to the next
}

TEST_F(WinEditorTest, MessageBoxesBelongToTheHostsMainWindow) {
  // The editor sits in an inner child frame, yet the message box's owner must be the top-level
  // frame.
  HostFrame inner(5, 5, 380, 120, frame.hwnd);
  plugin.BindEditor(editor);
  ASSERT_NE(editor->OpenEditorWindow(inner.hwnd), nullptr);
  HWND owner = nullptr;
  ModalAnswerer user(kDialogClass, [&owner](HWND box) {
    owner = GetWindow(box, GW_OWNER);
    Press(box, IDCANCEL);
  });
  // ShowMessage returns the id of the button pressed, here IDCANCEL.
  EXPECT_EQ(editor->ShowMessage("Preset saved", "Grittbox", MB_OKCANCEL), IDCANCEL);
  EXPECT_TRUE(user.Showed("Preset saved"));
  EXPECT_EQ(owner, frame.hwnd);
  EXPECT_EQ(editor->mainWindow, frame.hwnd);
  EXPECT_STREQ(editor->mainWindowClass.Text(), "GrittboxTestFrame");
}

TEST_F(WinEditorTest, AWebAddressDeclinedOrRefusedIsNotOpened) {
  ASSERT_NE(Open(), nullptr);
  // A file that does not exist: the shell can only refuse it.
  const char* nowhere = "C:\\grittbox-no-such-folder\\no-such-page.html";
  {
    ModalAnswerer user(kDialogClass, [](HWND box) { Press(box, IDNO); });
    // Declining the question returns false before any attempt to open the address, so the error
    // text is never shown.
    EXPECT_FALSE(editor->OpenWebAddress(nowhere, "Grittbox", "Visit the maker's site?",
                                        "ERROR: Could not connect to server"));
    EXPECT_EQ(user.Answered(), 1);  // the question, and no failure after it
    EXPECT_TRUE(user.Showed("Visit the maker's site?"));
  }
  {
    ModalAnswerer user(kDialogClass, [](HWND box) { Press(box, IDOK); });
    // With no question, the shell is asked to open the missing file directly; it fails, and the
    // failure text appears in a box that OK dismisses.
    EXPECT_FALSE(
        editor->OpenWebAddress(nowhere, "Grittbox", nullptr, "ERROR: Could not connect to server"));
    EXPECT_TRUE(user.Showed("ERROR: Could not connect to server"));
  }
}
