// grittbox-render's output: the input's sample format kept where the output
// format holds it, --bits, text tags, the clipping report, and --seed's
// repeatable bytes.
#include <gtest/gtest.h>

#include "tests/render_command.h"

using namespace render_command;

namespace {
constexpr int kRate = 44100;
}  // namespace

// Each case writes a two-channel, 2205-frame WAV in the case's sub-format and renders it quietly
// to the case's output name. It then compares the whole format word (container and sub-format
// together), the frame count, the rate and the channel count.
TEST_F(RenderCommand, KeepsTheInputsSampleFormatUnlessBitsSaysOtherwise) {
  struct Case {
    int input;  // the input WAV's sub-format
    // Options placed before -q and the file names; empty means no --bits, so the input's sample
    // format should carry over.
    Args bits;
    const char* output;
    int expected;  // the output's format word
  };
  const Case cases[] = {
      {SF_FORMAT_PCM_16, {}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {SF_FORMAT_PCM_24, {}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {SF_FORMAT_FLOAT, {}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {SF_FORMAT_PCM_16, {}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {SF_FORMAT_PCM_24, {}, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
      // What the output format cannot hold falls back: FLAC to 24 bits.
      {SF_FORMAT_FLOAT, {}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      // 8-bit WAV is unsigned, 8-bit FLAC signed: one stands for the other.
      {SF_FORMAT_PCM_U8, {}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8},
      {SF_FORMAT_PCM_16, {"--bits", "float"}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {SF_FORMAT_PCM_16, {"--bits", "24"}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {SF_FORMAT_FLOAT, {"--bits", "16"}, "out.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16},
      {SF_FORMAT_PCM_16, {"--bits=32"}, "out.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_32},
  };
  // in.wav is rewritten for every case, so each render reads the sub-format its own case names.
  for (const Case& c : cases) {
    WriteAudio(Path("in.wav"), SF_FORMAT_WAV | c.input, kRate, 2, Phrase(2205, 2));
    Args args = c.bits;
    args.insert(args.end(), {"-q", "in.wav", c.output});
    Render(args);
    const Audio out = ReadAudio(Path(c.output));
    // Printed in hex so a mismatch shows which container and sub-format bits came out.
    EXPECT_EQ(out.info.format, c.expected)
        << Joined(args) << std::hex << " gave 0x" << out.info.format;
    EXPECT_EQ(out.info.frames, 2205) << Joined(args);
    EXPECT_EQ(out.info.samplerate, kRate) << Joined(args);
    EXPECT_EQ(out.info.channels, 2) << Joined(args);
    // Several cases reuse out.wav, so each output is removed before the next case renders.
    unlink(Path(c.output).c_str());
  }
}

// The same title and artist go into a WAV and a FLAC input, so tags are checked both within one
// container and across WAV, FLAC and AIFF.
TEST_F(RenderCommand, KeepsTitleAndArtistWhereBothFormatsCarryThem) {
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(2205, 2),
             {"Night Drive", "Tarn"});
  WriteAudio(Path("in.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kRate, 2, Phrase(2205, 2),
             {"Night Drive", "Tarn"});
  for (const Args& args : {Args{"in.wav", "out.wav"}, Args{"in.wav", "out.flac"},
                           Args{"in.flac", "out.aiff"}, Args{"in.flac", "out.wav"}}) {
    Render({"-q", args[0], args[1]});
    const Audio out = ReadAudio(Path(args[1]));
    EXPECT_EQ(out.title, "Night Drive") << Joined(args);
    EXPECT_EQ(out.artist, "Tarn") << Joined(args);
  }
  // AU carries no tags: the render goes on without them.
  Render({"-q", "in.wav", "out.au"});
  // Only the frame count is checked for AU: the render has to finish and write all 2205 frames
  // even though the tags are dropped.
  EXPECT_EQ(ReadAudio(Path("out.au")).info.frames, 2205);
}

TEST_F(RenderCommand, ReportsClippingOfIntegerOutput) {
  // Float input beyond full scale, passed dry (mix 0): 1000 frames at +-2.
  std::vector<float> loud(2000);
  // (i / 2) % 2 gives both channels of a frame one sign: samples 0 and 1 are +2, samples 2 and 3
  // are -2, and so on.
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 2) % 2 == 0 ? 2.0f : -2.0f;
  WriteAudio(Path("loud.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 2, loud);
  std::vector<float> mixed = loud;
  // Every fourth sample is the left channel of an even frame, so 500 of the 2000 come into range,
  // leaving the 1500 the FLAC case expects.
  for (size_t i = 0; i < mixed.size(); i += 4) mixed[i] = 0.5f;  // some in range
  WriteAudio(Path("mixed.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 2, mixed);

  // --bits 16 forces integer output, so every sample at +-2 must be clipped; 2 is twice full
  // scale, and 20 * log10(2) gives the +6.02 dBFS peak checked below.
  const Outcome clipped = Run({"-q", "--mix", "0", "--bits", "16", "loud.wav", "out.wav"});
  EXPECT_EQ(clipped.status, 0) << clipped.err;
  EXPECT_NE(clipped.err.find("warning: 2000 samples of out.wav went beyond full scale"),
            std::string::npos)
      << clipped.err;
  EXPECT_NE(clipped.err.find("peak +6.02 dBFS"), std::string::npos) << clipped.err;
  EXPECT_NE(clipped.err.find("or use --bits float"), std::string::npos) << clipped.err;
  const Audio out = ReadAudio(Path("out.wav"));
  ASSERT_EQ(out.samples.size(), loud.size());
  // Sample 0 came in at +2 and sample 2 at -2; ending at +1 and -1 shows saturation rather than a
  // wrapped integer.
  EXPECT_NEAR(out.samples[0], 1.0f, 1e-4f) << "clipped, not wrapped";
  EXPECT_NEAR(out.samples[2], -1.0f, 1e-4f) << "clipped, not wrapped";

  // No --bits here: float input into FLAC falls back to 24-bit integer, as the first test checks,
  // so this output clips too.
  const Outcome some = Run({"-q", "--mix", "0", "mixed.wav", "out.flac"});
  EXPECT_NE(some.err.find("warning: 1500 samples"), std::string::npos) << some.err;
  // The advice to use --bits float must be left out when the output container cannot hold float.
  EXPECT_EQ(some.err.find("--bits float"), std::string::npos)
      << "FLAC holds no float: " << some.err;

  // Float output holds the overs: nothing to report, nothing lost.
  const Outcome floating = Run({"-q", "--mix", "0", "loud.wav", "float.wav"});
  // With -q and nothing clipped, standard error stays completely empty.
  EXPECT_EQ(floating.err, "");
  // Mix 0 passes the input through, and float output keeps every +-2 sample exactly.
  EXPECT_EQ(ReadAudio(Path("float.wav")).samples, loud);
}

TEST_F(RenderCommand, SeedGivesTheSameBytesEveryRun) {
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, kRate, 2, Phrase(kRate / 2, 2));
  // Every knob is moved off its default and mix is 100, so the whole output is processed sound
  // that the seed has to make repeatable.
  const Args settings = {"-q", "--clip", "70", "--fuzz", "80", "--static", "90", "--mix", "100"};
  // Appends the case's options and the two file names to the shared settings, renders, and returns
  // the output file's raw bytes.
  auto render = [&](const Args& extra, const std::string& output) {
    Args args = settings;
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"in.wav", output});
    Render(args);
    return ReadBytes(Path(output));
  };
  const Bytes first = render({"--seed", "7"}, "a.wav");
  // Guards against two near-empty outputs matching trivially.
  ASSERT_GT(first.size(), 1000u);
  // A different output name with the same seed must give identical bytes.
  EXPECT_EQ(render({"--seed", "7"}, "b.wav"), first);
  // The host's block size does not change the sound.
  EXPECT_EQ(render({"--seed", "7", "--block", "64"}, "c.wav"), first);
  // 22050 frames are not a multiple of 1000, so this run ends on a partial block; the --seed=7
  // spelling is covered here too.
  EXPECT_EQ(render({"--seed=7", "--block", "1000"}, "d.wav"), first);
  EXPECT_NE(render({"--seed", "8"}, "e.wav"), first);
  // The largest value --seed accepts must render and differ as well.
  EXPECT_NE(render({"--seed", "4294967295"}, "f.wav"), first);
  // Lossless outputs repeat too.
  EXPECT_EQ(render({"--seed", "7"}, "g.flac"), render({"--seed", "7"}, "h.flac"));
}
