// What the Linux editor host does outside its window: opening the maker's web
// page with the desktop's opener, and the folders it names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "effect/grittbox.h"
#include "graphics/graphics.h"
#include "x11/graphics_x11.h"
#include "x11/web_opener.h"

namespace {
// An environment variable set for one scope and restored after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) saved_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (had_) {
      setenv(name_.c_str(), saved_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::string saved_;
  bool had_ = false;
};

// A folder of its own under /tmp, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/grittbox-x11-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string& path() const { return path_; }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Waits up to five seconds for a file to appear.
bool Appears(const std::string& path) {
  for (int i = 0; i < 500 && !Exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Exists(path);
}

// A stand-in xdg-open that, after a second, writes the address it was given
// beside itself, so a caller that waited for it would see the file at once.
class FakeOpener {
 public:
  FakeOpener() {
    const std::string script = folder_.File("xdg-open");
    std::ofstream out(script);
    out << "#!/bin/sh\nsleep 1\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.part\"\n"
           "mv \"$(dirname \"$0\")/opened.part\" \"$(dirname \"$0\")/opened\"\n";
    out.close();
    chmod(script.c_str(), 0755);
  }
  std::string PathWithOpener() const { return folder_.path() + ":/usr/bin:/bin"; }
  std::string Opened() const { return folder_.File("opened"); }

 private:
  TempFolder folder_;
};

TEST(DesktopOpener, OnlyWebAddressesGoToTheOpener) {
  struct Case {
    const char* address;
    bool web;
  };
  const Case cases[] = {
      {"https://www.tarnfield-audio.com/", true},
      {"HTTP://example.org", true},
      {"tarnfield-audio.com", false},  // no scheme: the opener would look for a file
      {"https://", false},
      {"file:///etc/passwd", false},
      {"--help", false},
      {"https://example.org/\nrm", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWebAddress(c.address), c.web) << (c.address != nullptr ? c.address : "null");
  }
}

TEST(DesktopOpener, TheLinkAreaOpensTheMakersPageWithoutWaitingForTheBrowser) {
  FakeOpener opener;
  ScopedVariable path("PATH", opener.PathWithOpener().c_str());
  Grittbox effect(nullptr);
  auto* editor = static_cast<IGraphics*>(effect.Editor());
  // The link area is the last control; its bare domain is no web address, so
  // the full address behind it is the one opened.
  IControl* link = editor->ControlAtIndex(editor->ControlCount() - 1);
  ASSERT_EQ(link->paramIndex, -1);
  link->PointerDown(180, 90, IMouseKeys{});
  EXPECT_FALSE(Exists(opener.Opened())) << "the host waited for the opener";
  ASSERT_TRUE(Appears(opener.Opened()));
  EXPECT_EQ(ReadFile(opener.Opened()), "https://www.tarnfield-audio.com/");
}

TEST(DesktopOpener, RefusesWhatItCannotOpenOrConfirm) {
  FakeOpener opener;
  IGraphicsX11 graphics(nullptr, 360, 104);
  {
    ScopedVariable path("PATH", opener.PathWithOpener().c_str());
    // No message box can ask for the confirmation, so nothing is opened.
    EXPECT_FALSE(graphics.OpenWebAddress("https://example.org/", "Caption", "Open it?", nullptr));
    EXPECT_FALSE(graphics.OpenWebAddress("example.org", "Caption", nullptr, "Failed"));
  }
  {
    TempFolder empty;
    ScopedVariable path("PATH", empty.path().c_str());
    EXPECT_FALSE(graphics.OpenWebAddress("https://example.org/", "Caption", nullptr, "Failed"));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(Exists(opener.Opened()));
}

TEST(X11Folders, FollowTheLinuxPlaces) {
  IGraphicsX11 graphics(nullptr, 360, 104);
  HeapString out;
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string exeFolder = std::string(exe).substr(0, std::string(exe).rfind('/') + 1);
  graphics.HostFolder(out);
  EXPECT_STREQ(out.Text(), exeFolder.c_str());
  graphics.LibraryFolder(out);  // this code lives in the test program itself
  EXPECT_STREQ(out.Text(), exeFolder.c_str());

  TempFolder config;
  {
    std::ofstream dirs(config.File("user-dirs.dirs"));
    dirs << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  }
  ScopedVariable home("HOME", "/home/musician");
  {
    ScopedVariable configHome("XDG_CONFIG_HOME", config.path().c_str());
    graphics.DesktopFolder(out);
    EXPECT_STREQ(out.Text(), "/home/musician/Schreibtisch");
  }
  {
    ScopedVariable configHome("XDG_CONFIG_HOME", "/nonexistent");
    graphics.DesktopFolder(out);
    EXPECT_STREQ(out.Text(), "/home/musician/Desktop");
  }
  {
    ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
    graphics.UserAppDataFolder(out);
    EXPECT_STREQ(out.Text(), "/home/musician/.local/share");
  }
  {
    ScopedVariable dataHome("XDG_DATA_HOME", "/srv/data");
    graphics.AppDataFolder(out, false);
    EXPECT_STREQ(out.Text(), "/srv/data");
  }
  {
    ScopedVariable dataDirs("XDG_DATA_DIRS", "/opt/share:/usr/share");
    graphics.AppDataFolder(out, true);
    EXPECT_STREQ(out.Text(), "/opt/share");
  }
  {
    ScopedVariable dataDirs("XDG_DATA_DIRS", nullptr);
    graphics.AppDataFolder(out, true);
    EXPECT_STREQ(out.Text(), "/usr/local/share");
  }
}
}  // namespace
