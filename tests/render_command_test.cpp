// grittbox-render as a user runs it: exit statuses, an existing output kept
// through failures and interrupts, --no-clobber, cut-short input, pipes and
// the summary line.
#include <gtest/gtest.h>

#include "tests/render_command.h"

using namespace render_command;

namespace {
// Sample rate of every written input; at this rate 4410 frames is 0.1 s.
constexpr int kRate = 44100;
}  // namespace

// Usage errors must exit with 2 and file errors with 1. Each must name the problem on standard
// error, print nothing on standard output and leave no new file in the folder; --help and
// --version exit with 0.
TEST_F(RenderCommand, ExitStatusesTellUsageFromFileErrors) {
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(4410, 2));
  WriteBytes(Path("notaudio.wav"), Bytes(100, 'x'));
  WriteBytes(Path("junk.fxp"), Bytes(100, 'x'));
  struct Case {
    Args args;
    int status;
    const char* says;  // a fragment of standard error
  };
  const Case cases[] = {
      {{}, 2, "INPUT"},
      {{"in.wav"}, 2, "OUTPUT"},
      {{"--volume", "3", "in.wav", "out.wav"}, 2, "unknown option --volume"},
      {{"--clip", "101", "in.wav", "out.wav"}, 2, "--clip"},
      {{"--seed", "-1", "in.wav", "out.wav"}, 2, "--seed"},
      {{"--bits", "12", "in.wav", "out.wav"}, 2, "--bits"},
      {{"in.wav", "out.xyz"}, 2, ".flac"},  // an unknown extension lists the known ones
      {{"in.wav", "out"}, 2, "out"},
      {{"--bits", "float", "in.wav", "out.flac"}, 2, "16 or 24"},
      {{"--bits", "16", "in.wav", "out.ogg"}, 2, "--bits"},
      {{"--save-preset", "p.wav"}, 2, ".fxp"},
      {{"missing.wav", "out.wav"}, 1, "missing.wav"},
      {{"notaudio.wav", "out.wav"}, 1, "notaudio.wav"},
      {{"in.wav", "no-folder/out.wav"}, 1, "no-folder"},
      {{"in.wav", "in.wav"}, 1, "is the INPUT"},
      {{"--plugin", "missing.so", "in.wav", "out.wav"}, 1, "missing.so"},
      {{"--preset", "junk.fxp", "in.wav", "out.wav"}, 1, "junk.fxp"},
  };
  // Taken once before the loop, so a file left behind by any case also fails the check of every
  // later case.
  const std::set<std::string> before = Entries();
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.args);
    EXPECT_TRUE(outcome.exited) << Joined(c.args);
    EXPECT_EQ(outcome.status, c.status) << Joined(c.args) << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << Joined(c.args) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, "") << Joined(c.args);
    EXPECT_EQ(Extra(before), std::set<std::string>()) << Joined(c.args) << " left files";
  }

  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* says : {"usage: grittbox-render", "--seed", "--preset", "--bits", "--no-clobber",
                           "Exit status: 0", "1 a file", "2 a usage error"}) {
    EXPECT_NE(help.out.find(says), std::string::npos) << says;
  }
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 matches only at the start, so this checks the prefix. The prefix is 16
  // characters long, so index 16 is the first character after it, which must be a digit.
  EXPECT_EQ(version.out.rfind("grittbox-render ", 0), 0u) << version.out;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version.out[16]))) << version.out;
}

TEST_F(RenderCommand, FailedRenderLeavesTheExistingOutputAndNoTemporary) {
  // Opus takes no 44.1 kHz audio: libsndfile refuses it only when the file is
  // opened, after the render has begun.
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(4410, 2));
  // Not audio, so the test can tell the old bytes apart from any output the render might have
  // written.
  const Bytes precious = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};
  WriteBytes(Path("out.opus"), precious);
  const Outcome outcome = Run({"in.wav", "out.opus"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("out.opus"), std::string::npos) << outcome.err;
  EXPECT_EQ(ReadBytes(Path("out.opus")), precious);
  EXPECT_EQ(Extra({"in.wav", "out.opus"}), std::set<std::string>());
}

TEST_F(RenderCommand, InterruptLeavesTheExistingOutputAndNoTemporary) {
  // A minute of audio, one frame per processing call: seconds of work to
  // interrupt.
  WriteAudio(Path("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(60 * kRate, 2));
  const Bytes precious = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    WriteBytes(Path("out.wav"), precious);
    // One-frame blocks make the minute-long render take long enough to be caught midway; -q keeps
    // the summary line out of standard error.
    const pid_t pid = Start({"-q", "--block", "1", "long.wav", "out.wav"});
    // Interrupted only once its temporary exists, so the test shows it removed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every millisecond, for up to 20 s, until a name beyond the input and the existing
    // output appears: the render's temporary.
    while (Extra({"long.wav", "out.wav"}).empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(Extra({"long.wav", "out.wav"}).empty()) << "no temporary appeared";
    // A further 50 ms before the signal, so it lands during the render rather than at the moment
    // the temporary appeared.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, signal);
    const Outcome outcome = Wait(pid);
    EXPECT_FALSE(outcome.exited) << "the render ended before the signal: " << outcome.err;
    // Start set these signals to their default actions, so the process is expected to end by the
    // signal itself, not with an exit status.
    EXPECT_EQ(outcome.signal, signal);
    EXPECT_EQ(ReadBytes(Path("out.wav")), precious);
    EXPECT_EQ(Extra({"long.wav", "out.wav"}), std::set<std::string>());
  }
}

// --no-clobber must refuse both an existing render output and an existing preset with status 1,
// leaving both files as they were and no temporary behind.
TEST_F(RenderCommand, NoClobberRefusesAnExistingFile) {
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(4410, 2));
  const Bytes precious = {'k', 'e', 'e', 'p'};
  WriteBytes(Path("out.wav"), precious);
  WriteBytes(Path("p.fxp"), precious);
  for (const Args& args : {Args{"--no-clobber", "in.wav", "out.wav"},
                           Args{"--no-clobber", "--save-preset", "p.fxp"}}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 1) << Joined(args);
    EXPECT_NE(outcome.err.find("--no-clobber"), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(ReadBytes(Path("out.wav")), precious);
  EXPECT_EQ(ReadBytes(Path("p.fxp")), precious);
  EXPECT_EQ(Extra({"in.wav", "out.wav", "p.fxp"}), std::set<std::string>());

  // A new name is written as usual, and without --no-clobber the old file is replaced.
  Render({"--no-clobber", "in.wav", "new.wav"});
  // 4410 frames in gives 4410 frames out, which shows that a real render was written.
  EXPECT_EQ(ReadAudio(Path("new.wav")).info.frames, 4410);
  Render({"in.wav", "out.wav"});
  EXPECT_EQ(ReadAudio(Path("out.wav")).info.frames, 4410);
}

TEST_F(RenderCommand, ReplacingKeepsTheOldFilesPermissionsAndFollowsALink) {
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1, Phrase(441, 1));
  WriteBytes(Path("old.wav"), Bytes(10, 'x'));
  ASSERT_EQ(chmod(Path("old.wav").c_str(), 0640), 0);
  // link.wav points at old.wav by a relative name, resolved inside the test folder.
  ASSERT_EQ(symlink("old.wav", Path("link.wav").c_str()), 0);
  Render({"in.wav", "link.wav"});
  struct stat link {};
  ASSERT_EQ(lstat(Path("link.wav").c_str(), &link), 0);
  // The render must write through the link into old.wav rather than put a new file in the link's
  // place.
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link itself was replaced";
  struct stat file {};
  ASSERT_EQ(stat(Path("old.wav").c_str(), &file), 0);
  // The mode bits of the replaced file, special bits included, must still be the 0640 set above.
  EXPECT_EQ(file.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadAudio(Path("old.wav")).info.frames, 441);
}

TEST_F(RenderCommand, CutShortInputWarnsWithBothLengths) {
  // 16-bit stereo: 4 bytes a frame after a 44-byte header; half the audio kept.
  WriteAudio(Path("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(kRate, 2));
  Bytes bytes = ReadBytes(Path("whole.wav"));
  // The size check confirms the 44-byte header that the cut below relies on.
  ASSERT_EQ(bytes.size(), 44u + 4u * kRate);
  // One second of stereo is 44 + 4 × 44100 = 176444 bytes. Cutting to 44 + 4 × 22050 = 88244 keeps
  // exactly half, so the header still claims 44100 frames while the data holds 22050.
  bytes.resize(44 + 4 * 22050);
  WriteBytes(Path("cut.wav"), bytes);

  const Outcome cut = Run({"cut.wav", "out.wav"});
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_NE(cut.err.find("warning: cut.wav is cut short"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("44100 frames"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("holds 22050"), std::string::npos) << cut.err;
  // The render goes on with what the file holds rather than failing.
  EXPECT_EQ(ReadAudio(Path("out.wav")).info.frames, 22050);

  const Outcome whole = Run({"whole.wav", "out.wav"});
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(whole.err.find("warning"), std::string::npos) << whole.err;
}

TEST_F(RenderCommand, PipesReadAndWriteLikeFiles) {
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(8820, 2));
  WriteAudio(Path("in.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kRate, 2, Phrase(8820, 2));
  // The same seed is used in every run, so the piped renders must match this file byte for byte.
  Render({"-q", "--seed", "11", "in.wav", "file.wav"});
  const Bytes expected = ReadBytes(Path("file.wav"));
  // Any format arrives on standard input; standard output carries WAV alone.
  for (const char* input : {"in.wav", "in.flac"}) {
    // Input and output are both "-", with standard input fed from the named file in the folder;
    // without -q the summary line names the pipes.
    const Outcome piped = Run({"--seed", "11", "-", "-"}, input);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(Bytes(piped.out.begin(), piped.out.end()), expected) << input;
    EXPECT_NE(piped.err.find("standard input -> standard output"), std::string::npos) << piped.err;
  }
  // Standard input rendered to a named file must give the same bytes as well.
  const Outcome toFile = Run({"-q", "--seed", "11", "-", "piped.wav"}, "in.wav");
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(ReadBytes(Path("piped.wav")), expected);

  // A failed render writes nothing to standard output.
  WriteBytes(Path("notaudio"), Bytes(1000, 'x'));
  // 1000 bytes that are not audio: the run must end with a nonzero status and leave standard
  // output empty, so nothing partial reaches a pipe.
  const Outcome failed = Run({"-", "-"}, "notaudio");
  EXPECT_NE(failed.status, 0);
  EXPECT_EQ(failed.out, "");
}

TEST_F(RenderCommand, SummaryLineGivesPeakAndRmsUnlessQuiet) {
  // A constant half scale, passed dry (mix 0): -6.02 dBFS peak and RMS both sides.
  WriteAudio(Path("half.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 1,
             std::vector<float>(4410, 0.5f));
  const Outcome loud = Run({"--mix", "0", "half.wav", "out.wav"});
  EXPECT_EQ(loud.status, 0);
  // A constant 0.5 has peak and RMS 20·log10(0.5) ≈ -6.02 dBFS, and 4410 frames at 44100 Hz is
  // 0.100 s. Mix 0 leaves the output equal to the input, so both sides read the same.
  EXPECT_EQ(loud.err,
            "grittbox-render: half.wav -> out.wav: 0.100 s at 44100 Hz, mono, float; "
            "in peak -6.02 dBFS, RMS -6.02 dBFS; out peak -6.02 dBFS, RMS -6.02 dBFS\n");
  const Outcome quiet = Run({"-q", "--mix", "0", "half.wav", "out.wav"});
  EXPECT_EQ(quiet.status, 0);
  // -q silences the summary line entirely.
  EXPECT_EQ(quiet.err, "");
}
