/*
 * Builds the Windows open or save dialog from a space-separated extension list, runs it modally
 * and hands back the chosen file and its folder. AskForFile copies the incoming name and folder
 * into fixed buffers, using the desktop when no folder is given. FileDialogPattern and
 * FileDialogDefaultExtension fill the dialog's filter and default extension. After a confirmed
 * choice, FormatLimited writes the file's drive and directory back into folder. Put is the bounded
 * appender both the pattern and the filter are built with.
 */
#include "win/file_dialog_win.h"

#include <windows.h>

#include <commdlg.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/parameter.h"
#include "win/graphics_win.h"

namespace {
constexpr int kPathSize = 256;
// At most 126 characters each, so two copies plus three zeros take 255 of the filter's 256 bytes.
constexpr int kPatternSize = 127;  // so that the filter's two copies fit kPathSize
constexpr int kExtensionSize = 16;

// Appends text to out at length, keeping room for the terminator.
void Put(char* out, int size, int& length, const char* text) {
  // Copying stops at size - 1 and the terminator always lands in range, so a long text is cut
  // rather than overrunning; the caller's length must already be below size.
  for (; *text != '\0' && length < size - 1; ++text) out[length++] = *text;
  out[length] = '\0';
}
}  // namespace

void FileDialogPattern(const char* extensions, char* pattern, int size) {
  // With no room at all the buffer is left untouched.
  if (size <= 0) return;
  int length = 0;
  pattern[0] = '\0';
  // A ";*." is written only on reaching the character after a space, so a trailing space adds
  // nothing.
  for (int i = 0; extensions[i] != '\0'; ++i) {
    // Every space ends one extension and starts the next.
    if (i == 0 || extensions[i - 1] == ' ') Put(pattern, size, length, i == 0 ? "*." : ";*.");
    if (extensions[i] != ' ') {
      const char one[2] = {extensions[i], '\0'};
      Put(pattern, size, length, one);
    }
  }
}

void FileDialogDefaultExtension(const char* extensions, char* extension, int size) {
  if (size <= 0) return;
  int length = 0;
  // Stops at the first space, so "fxp fxb" gives "fxp"; with 16 bytes a longer first extension is
  // cut to 15 characters.
  while (extensions[length] != '\0' && extensions[length] != ' ' && length < size - 1) {
    extension[length] = extensions[length];
    ++length;
  }
  extension[length] = '\0';
}

void FormatLimited(HeapString& out, int limit, const char* format, ...) {
  // limit + 1 zero-filled bytes, so out is empty if nothing is written, and a negative limit
  // yields an empty string.
  std::vector<char> room(static_cast<size_t>(limit > 0 ? limit : 0) + 1);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(room.data(), room.size(), format, arguments);
  va_end(arguments);
  // Any output longer than limit has already been cut by vsnprintf.
  room.back() = '\0';
  out.Set(room.data());
}

void IGraphicsWin::AskForFile(HeapString& fileName, int mode, HeapString& folder,
                              const char* extensions) {
  // Without a window the name is cleared and folder is left as it was.
  if (!HasWindow()) {
    fileName.Set("");
    return;
  }
  char file[kPathSize];
  CopyText(file, sizeof file, fileName.Text() != nullptr ? fileName.Text() : "");
  // The desktop is written into the caller's folder as well, not only into the dialog's start
  // folder.
  if (folder.Length() == 0) DesktopFolder(folder);
  char initialFolder[kPathSize];
  CopyText(initialFolder, sizeof initialFolder, folder.Text() != nullptr ? folder.Text() : "");

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrInitialDir = initialFolder;
  char filter[kPathSize];
  char defaultExtension[kExtensionSize];
  if (extensions != nullptr && extensions[0] != '\0') {
    // Display name and pattern, each closed by a zero, and a zero closing the list.
    char pattern[kPatternSize];
    FileDialogPattern(extensions, pattern, sizeof pattern);
    int length = 0;
    Put(filter, sizeof filter, length, pattern);
    ++length;
    Put(filter, sizeof filter, length, pattern);
    // For "*.a": copies at 0..2 and 4..6, with zeros at 3 and 7, and the list's closing zero at 8.
    filter[length + 1] = '\0';
    dialog.lpstrFilter = filter;
    FileDialogDefaultExtension(extensions, defaultExtension, sizeof defaultExtension);
    dialog.lpstrDefExt = defaultExtension;
  }
  BOOL confirmed;
  // The releaser lives to the end of the function, so the folder and name are written back without
  // the lock held.
  MutexReleaser dialogWaitsOnAPerson(InstanceLock());
  // Mode 1 saves; any other value opens an existing file.
  if (mode == 1) {
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    confirmed = GetSaveFileNameA(&dialog);
  } else {
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    confirmed = GetOpenFileNameA(&dialog);
  }
  if (!confirmed) {
    fileName.Set("");
    return;
  }
  char drive[_MAX_DRIVE];
  char directory[_MAX_DIR];
  // For "C:\Presets\a.fxp" the folder becomes "C:\Presets\". If splitting fails, folder keeps its
  // earlier value.
  if (_splitpath_s(file, drive, sizeof drive, directory, sizeof directory, nullptr, 0, nullptr,
                   0) == 0) {
    FormatLimited(folder, kPathSize, "%s%s", drive, directory);
  }
  fileName.Set(file);
}
