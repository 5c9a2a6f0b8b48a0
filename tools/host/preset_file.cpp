/*
 * Reads the four VST preset forms and writes the single-program parameter form. ParsePresetFile
 * walks the bytes with a BigEndianReader: the 'CcnK' word and byteSize, the common Header, then by
 * fxMagic either a name with floats or a sized chunk for programs, or for banks the reserved area
 * followed by a chunk or one nested program per count. Reader failures stick, so one Ok() check
 * can follow several reads. The helpers return error text that the caller passes on, for bank
 * programs with the program's position added.
 */
#include "tools/host/preset_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Puts the first character in the top byte, matching the files' big-endian order, so the word for
// "CcnK" is stored as the bytes C, c, n, K.
constexpr uint32_t FourChar(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}
constexpr uint32_t kChunkMagic = FourChar("CcnK");
constexpr uint32_t kProgramParamsMagic = FourChar("FxCk");
constexpr uint32_t kProgramChunkMagic = FourChar("FPCh");
constexpr uint32_t kBankParamsMagic = FourChar("FxBk");
constexpr uint32_t kBankChunkMagic = FourChar("FBCh");
// kBankReservedBytes counts the whole reserved area, including a version 2 bank's currentProgram.
constexpr int kNameBytes = 28;
constexpr int kBankReservedBytes = 128;
constexpr int32_t kProgramFileVersion = 1;

// Reads big-endian fields in order; once a read would pass the end, every
// later read fails too, so a walk checks Ok() where it matters.
class BigEndianReader {
 public:
  BigEndianReader(const std::vector<uint8_t>& bytes, size_t offset)
      : bytes_(bytes), offset_(offset) {}

  bool Ok() const { return ok_; }
  // Zero after a failed read, so any later size check against it rejects every positive count.
  size_t Remaining() const { return ok_ ? bytes_.size() - offset_ : 0; }
  size_t Offset() const { return offset_; }

  uint32_t Word() {
    if (!Has(4)) return 0;
    const uint8_t* p = &bytes_[offset_];
    offset_ += 4;
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
  }
  int32_t Int() { return static_cast<int32_t>(Word()); }
  float Float() {
    const uint32_t word = Word();
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
  }
  // Consumes exactly size bytes but keeps those before the first zero; an unpadded 28-byte name is
  // taken whole.
  std::string Text(size_t size) {
    if (!Has(size)) return std::string();
    const char* start = reinterpret_cast<const char*>(&bytes_[offset_]);
    offset_ += size;
    return std::string(start, strnlen(start, size));
  }
  std::vector<uint8_t> Bytes(size_t size) {
    if (!Has(size)) return {};
    std::vector<uint8_t> out(bytes_.begin() + offset_, bytes_.begin() + offset_ + size);
    offset_ += size;
    return out;
  }
  void Skip(size_t size) {
    if (Has(size)) offset_ += size;
  }

 private:
  bool Has(size_t size) {
    // Compares size with what is left rather than adding it to offset, so a huge size cannot wrap
    // around; once false, every later call fails.
    if (ok_ && size <= bytes_.size() - offset_) return true;
    ok_ = false;
    return false;
  }

  const std::vector<uint8_t>& bytes_;
  size_t offset_;
  bool ok_ = true;
};

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

// The header fields every file opens with, after 'CcnK' and byteSize.
struct Header {
  uint32_t fxMagic;
  int32_t version;
  int32_t fxId;
  int32_t fxVersion;
  int32_t count;  // numParams or numPrograms
};

Header ReadHeader(BigEndianReader& in) {
  Header header;
  header.fxMagic = in.Word();
  header.version = in.Int();
  header.fxId = in.Int();
  header.fxVersion = in.Int();
  header.count = in.Int();
  return header;
}

// The float list after a program header. Error text, or empty.
std::string ReadParams(BigEndianReader& in, int32_t count, PresetProgram& program) {
  // Each float takes 4 bytes: with 40 bytes left, 10 parameters fit and 11 are rejected before any
  // allocation.
  if (count < 0 || static_cast<size_t>(count) > in.Remaining() / 4) {
    return in.Ok() && count < 0 ? "claims " + std::to_string(count) + " parameters"
                                : "is cut short";
  }
  program.params.resize(static_cast<size_t>(count));
  for (float& value : program.params) {
    value = in.Float();
    // Any NaN or infinity ends the read with an error.
    if (!std::isfinite(value)) return "holds a parameter value that is not a number";
  }
  return std::string();
}

// The opaque bytes after a chunk form's header. Error text, or empty.
std::string ReadChunk(BigEndianReader& in, std::vector<uint8_t>& chunk) {
  const int32_t size = in.Int();
  if (!in.Ok()) return "is cut short";
  if (size < 0) return "claims a chunk of " + std::to_string(size) + " bytes";
  if (static_cast<size_t>(size) > in.Remaining()) return "is cut short";
  chunk = in.Bytes(static_cast<size_t>(size));
  return std::string();
}

// One program of a parameter bank, from its 'CcnK' on.
std::string ReadBankProgram(BigEndianReader& in, int32_t bankId, PresetProgram& program) {
  const uint32_t magic = in.Word();
  in.Word();  // byteSize: the walk goes by the counts, as hosts do
  const Header header = ReadHeader(in);
  if (!in.Ok()) return "is cut short";
  if (magic != kChunkMagic || header.fxMagic != kProgramParamsMagic)
    return "holds a program of another kind";
  if (header.fxId != bankId) return "holds a program of another plug-in";
  program.name = in.Text(kNameBytes);
  return ReadParams(in, header.count, program);
}
}  // namespace

std::string FourCharText(uint32_t code) {
  char text[5];
  for (int i = 0; i < 4; ++i) {
    text[i] = static_cast<char>(code >> (24 - 8 * i));
    // One unprintable byte switches the whole code to hex, so 0x00000001 prints as "0x00000001".
    if (text[i] < 0x20 || text[i] > 0x7E) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", code);
      return hex;
    }
  }
  text[4] = 0;
  return std::string("'") + text + "'";
}

PresetParse ParsePresetFile(const std::vector<uint8_t>& bytes) {
  BigEndianReader in(bytes, 0);
  const uint32_t magic = in.Word();
  in.Word();  // byteSize
  if (!in.Ok() || magic != kChunkMagic) {
    return {std::nullopt, "is not a VST preset (.fxp or .fxb): it does not begin with 'CcnK'"};
  }
  const Header header = ReadHeader(in);
  if (!in.Ok()) return {std::nullopt, "is cut short"};
  PresetFile preset;
  preset.pluginId = header.fxId;
  preset.pluginVersion = header.fxVersion;
  std::string error;
  const bool program =
      header.fxMagic == kProgramParamsMagic || header.fxMagic == kProgramChunkMagic;
  const bool bank = header.fxMagic == kBankParamsMagic || header.fxMagic == kBankChunkMagic;
  if (!program && !bank) {
    return {std::nullopt, "is a VST file of an unknown kind (" + FourCharText(header.fxMagic) +
                              "); programs are 'FxCk' or 'FPCh', banks 'FxBk' or 'FBCh'"};
  }
  // Programs accept only version 1; banks also accept version 2, which adds currentProgram.
  const bool knownVersion = header.version == kProgramFileVersion || (bank && header.version == 2);
  if (!knownVersion) {
    return {std::nullopt, "has version " + std::to_string(header.version) +
                              ", which is not a version of this file kind that hosts write"};
  }
  if (program) {
    PresetProgram read;
    // The name precedes both the floats and the chunk size in program files.
    read.name = in.Text(kNameBytes);
    if (header.fxMagic == kProgramParamsMagic) {
      preset.form = PresetForm::kProgramParams;
      error = ReadParams(in, header.count, read);
    } else {
      preset.form = PresetForm::kProgramChunk;
      error = ReadChunk(in, preset.chunk);
    }
    // Added in the chunk form too, where its params stay empty.
    preset.programs.push_back(read);
  } else {
    if (header.version == 2) {
      preset.currentProgram = in.Int();
      // The reserved area less the 4 bytes currentProgram took.
      in.Skip(kBankReservedBytes - 4);
    } else {
      in.Skip(kBankReservedBytes);
    }
    // A reserved area shorter than 128 bytes stops here.
    if (!in.Ok()) return {std::nullopt, "is cut short"};
    if (header.fxMagic == kBankChunkMagic) {
      preset.form = PresetForm::kBankChunk;
      error = ReadChunk(in, preset.chunk);
    } else {
      preset.form = PresetForm::kBankParams;
      // Each program takes at least its 56-byte header.
      if (header.count < 1 || static_cast<size_t>(header.count) > in.Remaining() / 56) {
        return {std::nullopt, header.count < 1 ? "is a bank without programs" : "is cut short"};
      }
      // The 56 bytes are 8 for 'CcnK' and byteSize, 20 for the five header words and 28 for the
      // name; with 560 bytes left at most 10 programs pass, which bounds this resize.
      preset.programs.resize(static_cast<size_t>(header.count));
      // Stops at the first failing program and names its 1-based position, as in "is cut short
      // (program 3)".
      for (size_t i = 0; i < preset.programs.size() && error.empty(); ++i) {
        error = ReadBankProgram(in, header.fxId, preset.programs[i]);
        if (!error.empty()) error += " (program " + std::to_string(i + 1) + ")";
      }
    }
  }
  if (!error.empty()) return {std::nullopt, error};
  return {std::move(preset), std::string()};
}

std::vector<uint8_t> EncodeProgramFile(int32_t pluginId, int32_t pluginVersion,
                                       const PresetProgram& program) {
  std::vector<uint8_t> out;
  const auto count = static_cast<uint32_t>(program.params.size());
  PutWord(out, kChunkMagic);
  // For 5 parameters: 20 header bytes, 28 name bytes and 20 float bytes give 68, and the whole
  // file is 76 bytes with the two leading words.
  PutWord(out, 5 * 4 + kNameBytes + 4 * count);  // the bytes after this field
  PutWord(out, kProgramParamsMagic);
  PutWord(out, kProgramFileVersion);
  PutWord(out, static_cast<uint32_t>(pluginId));
  PutWord(out, static_cast<uint32_t>(pluginVersion));
  PutWord(out, count);
  char name[kNameBytes] = {};
  // At most 27 characters are copied, so the zero-filled field always ends in a zero and longer
  // names are cut.
  program.name.copy(name, kNameBytes - 1);
  out.insert(out.end(), name, name + kNameBytes);
  for (float value : program.params) {
    uint32_t word;
    // Float bits are written as they lie, the reinterpretation that the reader's Float() undoes.
    std::memcpy(&word, &value, sizeof word);
    PutWord(out, word);
  }
  return out;
}
