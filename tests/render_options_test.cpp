// The render tool's command line: what it accepts, what it refuses, and that
// it never lets the output name the input file.
#include "tools/grittbox-render/render_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {
using Args = std::vector<std::string>;

// Brackets each argument so empty ones and spaces show in failure messages: {"--mix", ""} prints
// as "[--mix][]".
std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text += "[" + arg + "]";
  return text;
}
}  // namespace

// The first case fixes the defaults: each knob at 50 percent, 512-frame blocks, no plug-in path
// and not quiet. The later cases each change a few things from there.
TEST(RenderOptionsParsing, AcceptsGoodCommandLines) {
  struct Case {
    Args args;
    // Knob values as percentages, read back from settings.percent through the kParam indices.
    double clip, rate, fuzz, staticLevel, mix;
    int block;
    const char* plugin;
    bool quiet;
    const char* input;
    const char* output;
  };
  // Among the cases: options after file names still count, and a repeated option keeps its last
  // value. Block sizes 1 and 8192 are the accepted ends, "--" turns the rest into file names, and
  // "-" is a valid input name.
  const Case cases[] = {
      {{"in.wav", "out.wav"}, 50, 50, 50, 50, 50, 512, "", false, "in.wav", "out.wav"},
      {{"--clip", "80", "--rate", "0", "--fuzz", "100", "--static", "12.5", "--mix", "33", "a",
        "b"},
       80,
       0,
       100,
       12.5,
       33,
       512,
       "",
       false,
       "a",
       "b"},
      {{"--clip=0", "--mix=100", "a", "b"}, 0, 50, 50, 50, 100, 512, "", false, "a", "b"},
      {{"a", "--block", "1", "b", "--quiet"}, 50, 50, 50, 50, 50, 1, "", true, "a", "b"},
      {{"--block=8192", "--plugin", "lib/G.so", "a", "b"},
       50,
       50,
       50,
       50,
       50,
       8192,
       "lib/G.so",
       false,
       "a",
       "b"},
      {{"--clip", "10", "--clip", "20", "a", "b"}, 20, 50, 50, 50, 50, 512, "", false, "a", "b"},
      // After "--", names that look like options are files.
      {{"--", "--mix", "-x"}, 50, 50, 50, 50, 50, 512, "", false, "--mix", "-x"},
      {{"-", "out.flac"}, 50, 50, 50, 50, 50, 512, "", false, "-", "out.flac"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = ParseRenderOptions(c.args);
    // Adds the arguments to every failure message raised in this iteration.
    SCOPED_TRACE(Joined(c.args));
    // A fatal assert here ends the whole test, since the fields below mean nothing once parsing
    // has failed.
    ASSERT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.help);
    const RenderOptions& o = parsed.options;
    EXPECT_DOUBLE_EQ(o.settings.percent[kParamClip], c.clip);
    EXPECT_DOUBLE_EQ(o.settings.percent[kParamRate], c.rate);
    EXPECT_DOUBLE_EQ(o.settings.percent[kParamFuzz], c.fuzz);
    EXPECT_DOUBLE_EQ(o.settings.percent[kParamStatic], c.staticLevel);
    EXPECT_DOUBLE_EQ(o.settings.percent[kParamMix], c.mix);
    EXPECT_EQ(o.blockFrames, c.block);
    EXPECT_EQ(o.pluginPath, c.plugin);
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.input, c.input);
    EXPECT_EQ(o.output, c.output);
  }
}

// Help is reported with no error even when INPUT and OUTPUT are missing. This holds whether it
// comes alone, after an option, or as -h after a file name.
TEST(RenderOptionsParsing, HelpWinsOverMissingFiles) {
  for (const Args& args : {Args{"--help"}, Args{"--clip", "5", "--help"}, Args{"a", "-h"}}) {
    const ParsedOptions parsed = ParseRenderOptions(args);
    EXPECT_TRUE(parsed.help) << Joined(args);
    EXPECT_EQ(parsed.error, "") << Joined(args);
  }
}

TEST(RenderOptionsParsing, ReadsSeedBitsPresetsAndNoClobber) {
  struct Case {
    Args args;
    // Empty when --seed was not given, so a given seed of 0 stays distinct from no seed.
    std::optional<uint32_t> seed;
    SampleBits bits;
    bool noClobber;
    const char* preset;
    const char* savePreset;
    const char* input;  // empty: a run that only saves a preset
    const char* output;
  };
  // The accepted seeds span 0 to 4294967295, the whole uint32_t range, and --bits takes 16, 24, 32
  // or float. A --save-preset run needs no file names, and its extension passes in upper case.
  const Case cases[] = {
      {{"a", "b"}, std::nullopt, SampleBits::kKeep, false, "", "", "a", "b"},
      {{"--seed", "0", "a", "b"}, 0u, SampleBits::kKeep, false, "", "", "a", "b"},
      {{"--seed=4294967295", "a", "b"}, 4294967295u, SampleBits::kKeep, false, "", "", "a", "b"},
      {{"--bits", "16", "a", "b"}, std::nullopt, SampleBits::k16, false, "", "", "a", "b"},
      {{"--bits=24", "a", "b"}, std::nullopt, SampleBits::k24, false, "", "", "a", "b"},
      {{"--bits", "32", "a", "b"}, std::nullopt, SampleBits::k32, false, "", "", "a", "b"},
      {{"--bits", "float", "a", "b"}, std::nullopt, SampleBits::kFloat, false, "", "", "a", "b"},
      {{"--no-clobber", "a", "b"}, std::nullopt, SampleBits::kKeep, true, "", "", "a", "b"},
      {{"--preset", "x.fxb", "a", "b"},
       std::nullopt,
       SampleBits::kKeep,
       false,
       "x.fxb",
       "",
       "a",
       "b"},
      {{"--save-preset", "y.FXP"}, std::nullopt, SampleBits::kKeep, false, "", "y.FXP", "", ""},
      {{"--preset=x.fxp", "--save-preset=y.fxp", "-", "-"},
       std::nullopt,
       SampleBits::kKeep,
       false,
       "x.fxp",
       "y.fxp",
       "-",
       "-"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = ParseRenderOptions(c.args);
    SCOPED_TRACE(Joined(c.args));
    ASSERT_EQ(parsed.error, "");
    const RenderOptions& o = parsed.options;
    EXPECT_EQ(o.seed, c.seed);
    EXPECT_EQ(o.bits, c.bits);
    EXPECT_EQ(o.noClobber, c.noClobber);
    EXPECT_EQ(o.presetPath, c.preset);
    EXPECT_EQ(o.savePresetPath, c.savePreset);
    EXPECT_EQ(o.input, c.input);
    EXPECT_EQ(o.output, c.output);
  }
  // Only the knobs given win over a preset.
  const ParsedOptions given = ParseRenderOptions({"--preset", "p.fxp", "--fuzz", "50", "a", "b"});
  // knobGiven marks only the knobs named on the command line, here fuzz alone, so a loaded preset
  // keeps its values for the other four.
  for (int i = 0; i < kGrittboxParams; ++i) EXPECT_EQ(given.options.knobGiven[i], i == kParamFuzz);
  // --version is accepted without any file names.
  EXPECT_TRUE(ParseRenderOptions({"--version"}).version);
}

// Each case must fail with a one-line error naming the fault; the parsed options themselves are
// not examined.
TEST(RenderOptionsParsing, RefusesBadCommandLines) {
  struct Case {
    Args args;
    const char* errorNames;  // the error must name what is wrong
  };
  // The refused values show the rules. Knobs must be finite, within 0 to 100 and free of trailing
  // text; blocks are whole numbers from 1 to 8192; seeds are plain decimal within uint32_t. An
  // option at the end with no value is an error.
  const Case cases[] = {
      {{}, "INPUT"},
      {{"only-input.wav"}, "OUTPUT"},
      {{"a", "b", "c"}, "too many"},
      {{"--clip", "101", "a", "b"}, "--clip"},
      {{"--rate", "-0.5", "a", "b"}, "--rate"},
      {{"--fuzz", "loud", "a", "b"}, "--fuzz"},
      {{"--static", "50%", "a", "b"}, "--static"},
      {{"--mix", "", "a", "b"}, "--mix"},
      {{"--mix=nan", "a", "b"}, "--mix"},
      {{"--clip", "inf", "a", "b"}, "--clip"},
      {{"--clip", "1e999", "a", "b"}, "--clip"},
      {{"a", "b", "--mix"}, "--mix"},
      {{"--block", "0", "a", "b"}, "--block"},
      {{"--block", "8193", "a", "b"}, "--block"},
      {{"--block", "64.5", "a", "b"}, "--block"},
      {{"--block", "99999999999999999999", "a", "b"}, "--block"},
      {{"--block=", "a", "b"}, "--block"},
      {{"--plugin=", "a", "b"}, "--plugin"},
      {{"--volume", "3", "a", "b"}, "--volume"},
      {{"-x", "a", "b"}, "-x"},
      {{"--quiet=yes", "a", "b"}, "--quiet"},
      {{"--no-clobber=1", "a", "b"}, "--no-clobber"},
      {{"--seed", "-1", "a", "b"}, "--seed"},
      {{"--seed", "4294967296", "a", "b"}, "--seed"},
      {{"--seed", "1.5", "a", "b"}, "--seed"},
      {{"--seed", "0x10", "a", "b"}, "--seed"},
      {{"--bits", "8", "a", "b"}, "--bits"},
      {{"--bits", "Float", "a", "b"}, "--bits"},
      {{"--preset=", "a", "b"}, "--preset"},
      {{"--save-preset", "y.fxb"}, ".fxp"},
      {{"--preset", "x.fxp"}, "INPUT"},  // loading alone does nothing: a render or a save is needed
      {{"--save-preset", "y.fxp", "a"}, "OUTPUT"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = ParseRenderOptions(c.args);
    // Only a fragment is matched, so the wording around the named argument may change freely.
    EXPECT_NE(parsed.error.find(c.errorNames), std::string::npos)
        << Joined(c.args) << " gave: '" << parsed.error << "'";
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
  }
}

// Each test gets a new folder under /tmp holding an in.wav of plain text. CheckRenderPaths is
// asked only about paths, and it accepts this input in the cases below.
class RenderPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in this buffer, so after the call the buffer holds the folder's
    // name.
    char pattern[] = "/tmp/grittbox-render-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    input_ = dir_ + "/in.wav";
    std::FILE* file = std::fopen(input_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not really audio; the paths are what count", file);
    std::fclose(file);
  }
  void TearDown() override {
    // Removes every name a test here may create; unlink's result is ignored, so names a test never
    // made do no harm.
    for (const char* name : {"in.wav", "other.wav", "symlink.wav", "hardlink.wav"}) {
      unlink((dir_ + "/" + name).c_str());
    }
    // The inner folder goes first, since rmdir removes only an empty folder.
    rmdir((dir_ + "/folder").c_str());
    rmdir(dir_.c_str());
  }
  // Runs CheckRenderPaths on options holding nothing but the two paths, and returns its error,
  // which is empty when the pair is accepted.
  std::string Check(const std::string& input, const std::string& output) const {
    RenderOptions options;
    options.input = input;
    options.output = output;
    return CheckRenderPaths(options);
  }

  std::string dir_;
  std::string input_;
};

TEST_F(RenderPaths, OutputNeverNamesTheInput) {
  // Both links lead to in.wav: the symlink by name, the hard link as a second name for the same
  // file.
  ASSERT_EQ(symlink(input_.c_str(), (dir_ + "/symlink.wav").c_str()), 0);
  ASSERT_EQ(link(input_.c_str(), (dir_ + "/hardlink.wav").c_str()), 0);
  // Six spellings of one file: the plain path, "." and a doubled slash, a detour through a folder,
  // and the two links.
  const std::string sameFile[] = {
      input_,
      dir_ + "/./in.wav",
      dir_ + "//in.wav",
      dir_ + "/folder/../in.wav",
      dir_ + "/symlink.wav",
      dir_ + "/hardlink.wav",
  };
  // The folder must exist before the loop, or the path through folder/.. would not resolve to
  // in.wav.
  ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
  for (const std::string& output : sameFile) {
    EXPECT_NE(Check(input_, output).find("is the INPUT"), std::string::npos) << output;
  }
  // The same holds when the input is the one reached through a link.
  EXPECT_NE(Check(dir_ + "/symlink.wav", input_).find("is the INPUT"), std::string::npos);
}

TEST_F(RenderPaths, OtherFilesAndFolders) {
  std::FILE* other = std::fopen((dir_ + "/other.wav").c_str(), "wb");
  ASSERT_NE(other, nullptr);
  std::fclose(other);
  ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
  struct Case {
    std::string input, output;
    const char* error;  // a fragment of the error; empty when the pair is fine
  };
  // A new name, an existing other file, a missing input, and folders on either side. Also a file
  // used as a folder, a missing folder, a new file inside an existing folder, and "-" on either
  // side.
  const Case cases[] = {
      {input_, dir_ + "/new.wav", ""},
      {input_, dir_ + "/other.wav", ""},  // an existing other file may be replaced
      {dir_ + "/missing.wav", dir_ + "/new.wav", "missing.wav"},
      {dir_ + "/folder", dir_ + "/new.wav", "not a file"},
      {input_, dir_ + "/folder", "is a folder"},
      {input_, dir_ + "/in.wav/x.wav", "cannot write"},  // a file used as a folder
      {input_, dir_ + "/no-such-folder/x.wav", "no folder"},
      {input_, dir_ + "/folder/new.wav", ""},
      {"-", dir_ + "/new.wav", ""},  // standard input and output need no check
      {input_, "-", ""},
  };
  for (const Case& c : cases) {
    const std::string error = Check(c.input, c.output);
    // An empty fragment means the pair must be accepted with no error at all.
    if (c.error[0] == 0) {
      EXPECT_EQ(error, "") << c.input << " -> " << c.output;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos)
          << c.input << " -> " << c.output << " gave: '" << error << "'";
    }
  }
}

// With noClobber set, an existing file is refused both as the output and as the preset save path.
// A new name passes, and clearing the flag lets the existing file through again.
TEST_F(RenderPaths, NoClobberRefusesExistingOutputs) {
  std::FILE* other = std::fopen((dir_ + "/other.wav").c_str(), "wb");
  ASSERT_NE(other, nullptr);
  std::fclose(other);
  RenderOptions options;
  options.input = input_;
  options.output = dir_ + "/other.wav";
  options.noClobber = true;
  EXPECT_NE(CheckRenderPaths(options).find("--no-clobber"), std::string::npos);
  options.output = dir_ + "/new.wav";
  EXPECT_EQ(CheckRenderPaths(options), "");
  // The output is now a new name, so the refusal below comes from the preset path alone.
  options.savePresetPath = dir_ + "/other.wav";
  EXPECT_NE(CheckRenderPaths(options).find("--no-clobber"), std::string::npos);
  options.noClobber = false;
  EXPECT_EQ(CheckRenderPaths(options), "");
}
