#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The files VST 2.4 hosts save a plug-in's settings in. Every number is
// big-endian; texts are zero-padded.
//   program, .fxp: 'CcnK', byteSize (bytes after this field), fxMagic, version,
//     fxID (the plug-in's unique id), fxVersion (its version), numParams,
//     prgName[28], then either numParams floats (fxMagic 'FxCk', the form for
//     plug-ins without chunks) or an int32 size and that many opaque bytes
//     from effGetChunk (fxMagic 'FPCh').
//   bank, .fxb: 'CcnK', byteSize, fxMagic, version, fxID, fxVersion,
//     numPrograms, then with version 2 currentProgram and future[124], with
//     version 1 future[128]; then either numPrograms programs laid out as
//     above with 'FxCk' (fxMagic 'FxBk') or an int32 size and that many opaque
//     bytes (fxMagic 'FBCh').

enum class PresetForm { kProgramParams, kProgramChunk, kBankParams, kBankChunk };

struct PresetProgram {
  std::string name;
  std::vector<float> params;  // normalized, 0 to 1; empty in the chunk forms
};

struct PresetFile {
  PresetForm form = PresetForm::kProgramParams;
  int32_t pluginId = 0;
  int32_t pluginVersion = 0;
  // One for a program file, one per program for a parameter bank, none for a
  // bank chunk.
  std::vector<PresetProgram> programs;
  std::vector<uint8_t> chunk;  // the chunk forms' opaque bytes
  int currentProgram = 0;      // a version 2 bank's, else 0
};

// The file read, or why it is none of the four forms: a text that completes
// "<file> ...", such as "is cut short".
struct PresetParse {
  std::optional<PresetFile> preset;
  std::string error;
};
PresetParse ParsePresetFile(const std::vector<uint8_t>& bytes);

// A program file in the parameter-list form ('FxCk'), as hosts write it for
// a plug-in without chunks.
std::vector<uint8_t> EncodeProgramFile(int32_t pluginId, int32_t pluginVersion,
                                       const PresetProgram& program);

// "'FxCk'" for printable four-character codes, else "0x1234ABCD".
std::string FourCharText(uint32_t code);
