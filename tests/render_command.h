#pragma once
// Runs the built grittbox-render as a user runs it, in a folder of its own,
// and makes and reads the audio files it is given.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/shared_library.h"

extern char** environ;

namespace render_command {

using Args = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// How a run ended and what it printed.
struct Outcome {
  bool exited = false;
  int status = -1;  // the exit status when exited
  int signal = 0;   // the signal that ended it otherwise
  std::string out;  // standard output
  std::string err;  // standard error
};

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

inline std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text += " " + arg;
  return text;
}

// A sound file's format, samples and title and artist, as read back.
struct Audio {
  SF_INFO info{};
  std::vector<float> samples;
  std::string title;
  std::string artist;
};

inline Audio ReadAudio(const std::string& path) {
  Audio audio;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &audio.info);
  if (file == nullptr) {
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    return audio;
  }
  audio.samples.resize(static_cast<size_t>(audio.info.frames * audio.info.channels));
  sf_readf_float(file, audio.samples.data(), audio.info.frames);
  const char* title = sf_get_string(file, SF_STR_TITLE);
  const char* artist = sf_get_string(file, SF_STR_ARTIST);
  audio.title = title != nullptr ? title : "";
  audio.artist = artist != nullptr ? artist : "";
  sf_close(file);
  return audio;
}

struct Tags {
  const char* title = nullptr;
  const char* artist = nullptr;
};

inline void WriteAudio(const std::string& path, int format, int sampleRate, int channels,
                       const std::vector<float>& samples, Tags tags = {}) {
  SF_INFO info{};
  info.format = format;
  info.samplerate = sampleRate;
  info.channels = channels;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  if (tags.title != nullptr) sf_set_string(file, SF_STR_TITLE, tags.title);
  if (tags.artist != nullptr) sf_set_string(file, SF_STR_ARTIST, tags.artist);
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(file);
}

// A phrase with some life in it: a decaying chord, the same in both channels
// but for a little phase, at about -6 dBFS.
inline std::vector<float> Phrase(int frames, int channels, int sampleRate = 44100) {
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    for (int c = 0; c < channels; ++c) {
      const double phase = 0.3 * c;
      const double chord = std::sin(2 * M_PI * 220 * t + phase) +
                           0.6 * std::sin(2 * M_PI * 277.2 * t + phase) +
                           0.4 * std::sin(2 * M_PI * 329.6 * t + phase);
      samples[static_cast<size_t>(i) * channels + c] =
          static_cast<float>(0.25 * chord * std::exp(-1.5 * t));
    }
  }
  return samples;
}

// A folder of its own per test, the program's path and ways to run it.
class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/grittbox-render-command-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    program_ = ExecutableDirectory() + "grittbox-render";
    struct stat info {};
    ASSERT_EQ(stat(program_.c_str(), &info), 0) << program_ << " is not built";
  }

  void TearDown() override {
    for (const std::string& name : Entries()) unlink(Path(name).c_str());
    rmdir(dir_.c_str());
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Every name in the folder, hidden ones included.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    DIR* folder = opendir(dir_.c_str());
    if (folder == nullptr) return names;
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(folder);
    return names;
  }

  // Starts the program in the folder, standard input from stdinName (or an
  // empty file), standard output and error into files. The signals it
  // handles start at their defaults, whatever this test process inherited.
  pid_t Start(const Args& args, const std::string& stdinName = "") {
    const std::string in = stdinName.empty() ? "/dev/null" : Path(stdinName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> words = {program_};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Relative names in args are the test folder's.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    EXPECT_EQ(spawned, 0) << "cannot start " << program_;
    return spawned == 0 ? pid : -1;
  }

  Outcome Wait(pid_t pid) {
    Outcome outcome;
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const Bytes out = ReadBytes(outPath());
    outcome.out.assign(out.begin(), out.end());
    outcome.err = ReadText(errPath());
    unlink(outPath().c_str());
    unlink(errPath().c_str());
    return outcome;
  }

  Outcome Run(const Args& args, const std::string& stdinName = "") {
    return Wait(Start(args, stdinName));
  }

  // Runs a render that must succeed.
  void Render(const Args& args) {
    const Outcome outcome = Run(args);
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << Joined(args) << ": " << outcome.err;
  }

  // The names in the folder beyond the given ones: a temporary left behind.
  std::set<std::string> Extra(const std::set<std::string>& expected) const {
    std::set<std::string> extra;
    for (const std::string& name : Entries()) {
      if (expected.count(name) == 0) extra.insert(name);
    }
    return extra;
  }

  std::string dir_;
  std::string program_;

 private:
  // Outside the test folder, so the folder holds only what the program wrote.
  std::string outPath() const { return dir_ + ".stdout"; }
  std::string errPath() const { return dir_ + ".stderr"; }
};

}  // namespace render_command
