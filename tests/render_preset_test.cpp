// grittbox-render's presets: the program file it saves has the layout hosts
// read, and every form hosts write (parameter lists and opaque chunks, as
// programs and as banks) loads to the same sound as the knobs it holds.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/render_command.h"
#include "tools/host/plugin_loader.h"

using namespace render_command;

namespace {
constexpr int kRate = 44100;
// The fxID a saved file must carry, also written into the test's own presets.
constexpr uint32_t kGrittboxId = 0x49706566;  // 'Ipef'
// An id other than the plug-in's, for the refusal test.
constexpr uint32_t kOtherId = 0x41424344;

// The test's own writer of the host file layouts, big-endian throughout.
class HostFile {
 public:
  // Appends a word most significant byte first: 5 becomes 00 00 00 05.
  HostFile& Word(uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<uint8_t>(word >> shift));
    return *this;
  }
  // Takes only a four-letter literal (five chars counting the terminator) and writes the four
  // letters without the terminator.
  HostFile& Tag(const char (&tag)[5]) {
    bytes_.insert(bytes_.end(), tag, tag + 4);
    return *this;
  }
  // Writes the float's bit pattern as a big-endian word, so 0.25f becomes 3E 80 00 00.
  HostFile& Float(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return Word(word);
  }
  // Writes a zero-filled field of exactly size bytes. At most size - 1 bytes of the name are
  // copied, so the last byte stays 0 even for a long name.
  HostFile& Name(const std::string& name, size_t size) {
    Bytes field(size, 0);
    std::memcpy(field.data(), name.data(), std::min(name.size(), size - 1));
    bytes_.insert(bytes_.end(), field.begin(), field.end());
    return *this;
  }
  HostFile& Append(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // 'CcnK' and the size of what follows, around a body.
  Bytes Wrapped() const {
    HostFile file;
    file.Tag("CcnK").Word(static_cast<uint32_t>(bytes_.size())).Append(bytes_);
    return file.bytes_;
  }

 private:
  Bytes bytes_;
};

// The wrapped layout is 'CcnK' and size (8 bytes), then 'FxCk', version, id, fxVersion and count
// (20 bytes), then a 28-byte name. The floats therefore start at offset 56.
Bytes ProgramParams(uint32_t id, const std::vector<float>& params, const char* name = "Dusty") {
  HostFile body;
  body.Tag("FxCk").Word(1).Word(id).Word(10000).Word(static_cast<uint32_t>(params.size()));
  body.Name(name, 28);
  for (float value : params) body.Float(value);
  return body.Wrapped();
}

// Same header as a parameter program, but tagged 'FPCh' and followed by the chunk's byte count and
// the chunk itself; the count word stays 5.
Bytes ProgramChunk(uint32_t id, const Bytes& chunk) {
  HostFile body;
  body.Tag("FPCh").Word(1).Word(id).Word(10000).Word(5).Name("Dusty", 28);
  body.Word(static_cast<uint32_t>(chunk.size())).Append(chunk);
  return body.Wrapped();
}

// Version 2 puts the current program index at the start of the 128 reserved bytes, while version 1
// leaves them all zero. Either way the programs start at the same offset.
Bytes BankParams(int version, uint32_t id, const std::vector<Bytes>& programs, uint32_t current) {
  HostFile body;
  body.Tag("FxBk").Word(static_cast<uint32_t>(version)).Word(id).Word(10000);
  body.Word(static_cast<uint32_t>(programs.size()));
  if (version == 2) {
    body.Word(current).Append(Bytes(124, 0));
  } else {
    body.Append(Bytes(128, 0));
  }
  for (const Bytes& program : programs) body.Append(program);
  return body.Wrapped();
}

// A one-program bank: 128 reserved zero bytes, then the chunk's byte count and the chunk.
Bytes BankChunk(uint32_t id, const Bytes& chunk) {
  HostFile body;
  body.Tag("FBCh").Word(1).Word(id).Word(10000).Word(1).Append(Bytes(128, 0));
  body.Word(static_cast<uint32_t>(chunk.size())).Append(chunk);
  return body.Wrapped();
}

// Reads a big-endian word. The first byte is widened to uint32_t before the shift by 24, which
// could overflow an int for bytes of 0x80 and above.
uint32_t WordAt(const Bytes& bytes, size_t offset) {
  return (static_cast<uint32_t>(bytes[offset]) << 24) | (bytes[offset + 1] << 16) |
         (bytes[offset + 2] << 8) | bytes[offset + 3];
}

// The inverse of HostFile::Float: the word's bits are taken back as a float.
float FloatAt(const Bytes& bytes, size_t offset) {
  const uint32_t word = WordAt(bytes, offset);
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

// The knobs the presets hold, as the command line and as normalized values.
const Args kKnobs = {"--clip", "70",       "--rate", "20",    "--fuzz",
                     "10",     "--static", "5",      "--mix", "90"};
// Each value is the command line's percent divided by 100, in the order clip, rate, fuzz, static,
// mix.
const std::vector<float> kNormalized = {0.7f, 0.2f, 0.1f, 0.05f, 0.9f};

// The plug-in's own chunks at those values, as a host would have saved them.
void GrittboxChunks(Bytes& program, Bytes& bank) {
  LoadedPlugin::LoadResult loaded = LoadedPlugin::Load(DefaultPluginPath());
  ASSERT_TRUE(loaded.plugin) << loaded.error;
  for (int i = 0; i < 5; ++i) loaded.plugin->SetParameter(i, kNormalized[static_cast<size_t>(i)]);
  program = loaded.plugin->GetChunk(true);
  bank = loaded.plugin->GetChunk(false);
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(bank.empty());
}
}  // namespace

TEST_F(RenderCommand, SavedProgramFileHasTheLayoutHostsRead) {
  Args args = kKnobs;
  args.insert(args.end(), {"--save-preset", "p.fxp"});
  Render(args);
  const Bytes saved = ReadBytes(Path("p.fxp"));
  // 56 header bytes and 4 bytes for each of the five parameters: 76 in all.
  ASSERT_EQ(saved.size(), 56u + 5 * 4);
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "CcnK");
  // The size word leaves out the 8 bytes of 'CcnK' and itself.
  EXPECT_EQ(WordAt(saved, 4), saved.size() - 8);
  EXPECT_EQ(std::string(saved.begin() + 8, saved.begin() + 12), "FxCk");
  EXPECT_EQ(WordAt(saved, 12), 1u);           // version
  EXPECT_EQ(WordAt(saved, 16), kGrittboxId);  // fxID
  EXPECT_EQ(WordAt(saved, 20), 10000u);       // fxVersion, the plug-in's
  EXPECT_EQ(WordAt(saved, 24), 5u);           // numParams
  // Byte 55 is the last byte of the 28-byte name field that starts at 28.
  EXPECT_EQ(saved[28 + 27], 0) << "the name is terminated";
  // Compared exactly: the saved floats must be the very values kNormalized holds.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(FloatAt(saved, 56 + 4 * i), kNormalized[i]) << i;

  // Loaded and saved again, it comes back byte for byte.
  Render({"--preset", "p.fxp", "--save-preset", "again.fxp"});
  EXPECT_EQ(ReadBytes(Path("again.fxp")), saved);
  // Knobs given beside a preset win over its values; the rest stay.
  Render({"--preset", "p.fxp", "--mix", "25", "--save-preset", "mixed.fxp"});
  const Bytes mixed = ReadBytes(Path("mixed.fxp"));
  // --mix 25 lands in the fifth slot, at offset 56 + 16, as 0.25; the clip value in the first slot
  // stays 0.7.
  EXPECT_EQ(FloatAt(mixed, 56 + 4 * 4), 0.25f);
  EXPECT_EQ(FloatAt(mixed, 56), kNormalized[0]);
}

TEST_F(RenderCommand, EveryFormHostsWriteLoadsToTheSameSound) {
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(kRate / 4, 2));
  Args reference = kKnobs;
  // The same seed and input are used throughout, so any byte difference between renders comes from
  // the knob values.
  reference.insert(reference.end(), {"-q", "--seed", "3", "in.wav", "knobs.wav"});
  Render(reference);
  const Bytes expected = ReadBytes(Path("knobs.wav"));
  // With the plug-in's defaults instead, the sound differs: the presets matter.
  Render({"-q", "--seed", "3", "in.wav", "defaults.wav"});
  // If the defaults sounded the same, a preset that failed to load would still pass the loop
  // below.
  ASSERT_NE(ReadBytes(Path("defaults.wav")), expected);

  Bytes programChunk, bankChunk;
  GrittboxChunks(programChunk, bankChunk);
  const Bytes program = ProgramParams(kGrittboxId, kNormalized);
  struct Case {
    const char* name;
    Bytes file;
  };
  // Program and bank files, with parameter lists and with the plug-in's own chunks, and banks in
  // both versions.
  const Case cases[] = {
      {"program.fxp", program},
      {"program-chunk.fxp", ProgramChunk(kGrittboxId, programChunk)},
      {"bank-v1.fxb", BankParams(1, kGrittboxId, {program}, 0)},
      {"bank-v2.fxb", BankParams(2, kGrittboxId, {program}, 0)},
      // Programs beyond the plug-in's one are skipped, as a host skips them.
      {"bank-longer.fxb",
       BankParams(2, kGrittboxId, {program, ProgramParams(kGrittboxId, {0, 0, 0, 0, 0})}, 0)},
      {"bank-chunk.fxb", BankChunk(kGrittboxId, bankChunk)},
  };
  for (const Case& c : cases) {
    WriteBytes(Path(c.name), c.file);
    Render({"-q", "--seed", "3", "--preset", c.name, "in.wav", "preset.wav"});
    EXPECT_EQ(ReadBytes(Path("preset.wav")), expected) << c.name;
  }
}

TEST_F(RenderCommand, RefusesPresetsItCannotRead) {
  // 441 frames are enough, since every case must fail before any audio is written.
  WriteAudio(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, Phrase(441, 2));
  const Bytes program = ProgramParams(kGrittboxId, kNormalized);
  Bytes cutShort = program;
  // Dropping three bytes leaves the last float incomplete.
  cutShort.resize(cutShort.size() - 3);
  Bytes unknownKind = program;
  // Offset 8 holds the kind tag, right after 'CcnK' and the size word.
  std::memcpy(&unknownKind[8], "FxXX", 4);
  Bytes laterVersion = program;
  // Byte 15 is the low byte of the version word at 12 to 15, making the version 3.
  laterVersion[15] = 3;
  // A version 1 parameter bank whose only program is an 'FPCh' chunk program.
  Bytes bankOfChunks = BankParams(1, kGrittboxId, {ProgramChunk(kGrittboxId, {1, 2, 3})}, 0);
  struct Case {
    const char* name;
    Bytes file;
    const char* says;
  };
  const Case cases[] = {
      {"empty.fxp", {}, "does not begin with 'CcnK'"},
      {"riff.fxp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a VST preset"},
      {"unknown.fxp", unknownKind, "unknown kind ('FxXX')"},
      {"version.fxp", laterVersion, "version 3"},
      {"other.fxp", ProgramParams(kOtherId, kNormalized), "another plug-in (id 'ABCD'"},
      {"cut.fxp", cutShort, "cut short"},
      {"four.fxp", ProgramParams(kGrittboxId, {0.1f, 0.2f, 0.3f, 0.4f}), "4 parameters"},
      {"nan.fxp", ProgramParams(kGrittboxId, {0.1f, NAN, 0.3f, 0.4f, 0.5f}), "not a number"},
      {"chunks.fxb", bankOfChunks, "program of another kind"},
      {"empty.fxb", BankParams(1, kGrittboxId, {}, 0), "without programs"},
      {"garbage-chunk.fxp", ProgramChunk(kGrittboxId, {1, 2, 3}), "refused the program"},
      {"garbage-bank.fxb", BankChunk(kGrittboxId, {1, 2, 3}), "refused the bank"},
  };
  for (const Case& c : cases) {
    WriteBytes(Path(c.name), c.file);
    const Outcome outcome = Run({"--preset", c.name, "in.wav", "out.wav"});
    // Each refusal exits with status 1, names the preset file, says why, and leaves no out.wav
    // behind.
    EXPECT_EQ(outcome.status, 1) << c.name;
    EXPECT_NE(outcome.err.find(c.name), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.name << ": " << outcome.err;
    EXPECT_EQ(Entries().count("out.wav"), 0u) << c.name;
  }
}
