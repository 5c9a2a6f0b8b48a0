/*
 * Builds the text of the bundle's three Turtle files from the parameter specs, the plug-in
 * layouts, the presets and the setup. WriteLv2BundleText first derives each parameter's port
 * symbol and LV2 unit and checks every preset value against its range; only then do Manifest,
 * Description and Presets assemble their strings, sharing the symbols and units so a port is named
 * the same in every file. Each file starts with the same prefix block, and the helpers only
 * append, so the order of calls fixes the order in the files.
 */
#include "lv2/lv2_ttl_writer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effect/grittbox_params.h"
#include "lv2/lv2_port_layout.h"
#include "lv2/lv2_presets.h"
#include "lv2/lv2_random_state.h"
#include "lv2/lv2_uris.h"

namespace {
// Used both as the project's homepage and as its maintainer's.
constexpr const char* kMakerHomepage = "https://www.tarnfield-audio.com/";

constexpr const char* kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The parameters' unit labels and the LV2 units they are.
struct UnitName {
  const char* label;
  const char* unit;
};
// Looked up by exact, case-sensitive label; a label not listed makes the whole bundle text fail.
constexpr UnitName kUnits[] = {{"%", "units:pc"},
                               {"dB", "units:db"},
                               {"Hz", "units:hz"},
                               {"ms", "units:ms"},
                               {"s", "units:s"}};

std::string Iri(const std::string& iri) {
  return "<" + iri + ">";
}

// A Turtle string literal.
std::string Quoted(const char* text) {
  // Only the quote and the backslash are escaped; every other character, newlines included, is
  // copied as it is.
  std::string out = "\"";
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "\"";
}

// The shortest decimal with at least one fraction digit that reads back as
// the same double: Turtle reads it as a decimal, never as an integer, and
// without an exponent.
std::string Decimal(double value) {
  char text[400];
  // For 40.0 the first try, "40.0", reads back, so one fraction digit is kept; 0.1 prints "0.1"
  // and stops at one too; a value needing more digits tries longer printouts until one parses to
  // the same double.
  for (int digits = 1; digits <= 40; ++digits) {
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // If no count up to 40 reads back, the 40-digit printout is what is returned.
  return text;
}

// The port symbol of a parameter: its name in lower case, which must be a
// valid LV2 symbol ([_a-zA-Z][_a-zA-Z0-9]*).
bool SymbolOf(const char* name, std::string& symbol) {
  symbol.clear();
  for (const char* c = name; *c != 0; ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    // Any character other than a letter, digit or underscore refuses the name: "Clip" gives
    // "clip", while a name with a space gives no symbol.
    if (!std::isalnum(ch) && ch != '_') return false;
    symbol += static_cast<char>(std::tolower(ch));
  }
  // An empty name, or one starting with a digit, is refused too.
  return !symbol.empty() && !std::isdigit(static_cast<unsigned char>(symbol[0]));
}

const char* UnitOf(const char* label) {
  for (const UnitName& unit : kUnits) {
    if (std::strcmp(unit.label, label) == 0) return unit.unit;
  }
  return nullptr;
}

std::string PresetIri(const Lv2Preset& preset) {
  return Iri(std::string(kGrittboxLv2PresetPrefix) + preset.slug);
}

std::string AppliesToBothPlugins() {
  // A Turtle object list of the plug-in IRIs joined by commas, without the statement's closing
  // separator, which the caller adds.
  std::string out = "\tlv2:appliesTo ";
  for (int i = 0; i < kLv2PluginCount; ++i) {
    out += (i > 0 ? " , " : "") + Iri(kLv2Plugins[i].uri);
  }
  return out;
}

std::string Manifest(const IPluginSetup& setup) {
  // The version word's second lowest byte is the minor version and its lowest the micro one:
  // 0x010203 gives minor 2 and micro 3; higher bytes are not written.
  const unsigned minor = (setup.versionWord >> 8) & 0xFF;
  const unsigned micro = setup.versionWord & 0xFF;
  std::string out = kPrefixes;
  // Each plug-in points at the same DSP binary and description file; the manifest says only enough
  // for a host to find them.
  for (const Lv2PluginLayout& layout : kLv2Plugins) {
    out += Iri(layout.uri) + "\n\ta lv2:Plugin ;\n";
    out += "\tlv2:binary " + Iri(kGrittboxLv2DspBinary) + " ;\n";
    out += "\tlv2:minorVersion " + std::to_string(minor) + " ;\n";
    out += "\tlv2:microVersion " + std::to_string(micro) + " ;\n";
    out += "\trdfs:seeAlso " + Iri(kGrittboxLv2DescriptionFile) + " .\n\n";
  }
  out += Iri(kGrittboxLv2UiUri) + "\n\ta ui:X11UI ;\n";
  out += "\tui:binary " + Iri(kGrittboxLv2UiBinary) + " ;\n";
  out += "\trdfs:seeAlso " + Iri(kGrittboxLv2DescriptionFile) + " .\n";
  // Presets are listed here by label only; their port values are in the presets file named by
  // seeAlso.
  for (const Lv2Preset& preset : kLv2Presets) {
    out += "\n" + PresetIri(preset) + "\n\ta pset:Preset ;\n";
    out += AppliesToBothPlugins() + " ;\n";
    out += "\trdfs:label " + Quoted(preset.label) + " ;\n";
    out += "\trdfs:seeAlso " + Iri(kGrittboxLv2PresetsFile) + " .\n";
  }
  return out;
}

std::string ControlPorts(const std::string symbols[], const char* const units[]) {
  std::string out;
  for (int i = 0; i < kGrittboxParamCount; ++i) {
    const GrittboxParamSpec& spec = kGrittboxParamSpecs[i];
    // The first port opens the object list and each later one is joined with a comma, so the
    // caller writes lv2:port once.
    out += i > 0 ? " , [\n" : "[\n";
    out += "\t\ta lv2:InputPort , lv2:ControlPort ;\n";
    // The index comes from Lv2ControlPort, so it is the parameter's position, the same in both
    // plug-ins.
    out += "\t\tlv2:index " + std::to_string(Lv2ControlPort(i)) + " ;\n";
    out += "\t\tlv2:symbol " + Quoted(symbols[i].c_str()) + " ;\n";
    out += "\t\tlv2:name " + Quoted(spec.name) + " ;\n";
    out += "\t\tlv2:default " + Decimal(spec.defaultValue) + " ;\n";
    out += "\t\tlv2:minimum " + Decimal(spec.minimum) + " ;\n";
    out += "\t\tlv2:maximum " + Decimal(spec.maximum) + " ;\n";
    out += "\t\tunits:unit " + std::string(units[i]) + "\n\t]";
  }
  return out;
}

std::string GroupIri(const Lv2PluginLayout& layout, bool inputs) {
  return Iri(std::string(layout.uri) + (inputs ? "#inputs" : "#outputs"));
}

std::string AudioPorts(const Lv2PluginLayout& layout) {
  static const char* const kStereoChannels[] = {"pg:left", "pg:right"};
  std::string out;
  for (int direction = 0; direction < 2; ++direction) {
    const bool inputs = direction == 0;
    for (int c = 0; c < layout.channels; ++c) {
      const Lv2AudioPort& port = inputs ? layout.inputs[c] : layout.outputs[c];
      const uint32_t index = (inputs ? layout.FirstInputPort() : layout.FirstOutputPort()) + c;
      // Always begins with a comma, because these ports follow the control ports in the same
      // object list.
      out += " , [\n\t\ta lv2:AudioPort , ";
      out += inputs ? "lv2:InputPort ;\n" : "lv2:OutputPort ;\n";
      out += "\t\tlv2:index " + std::to_string(index) + " ;\n";
      out += "\t\tlv2:symbol " + Quoted(port.symbol) + " ;\n";
      out += "\t\tlv2:name " + Quoted(port.name);
      // Only the stereo plug-in joins its ports to the input and output groups, the first channel
      // as left and the second as right; mono ports carry no group.
      if (layout.channels == 2) {
        out += " ;\n\t\tpg:group " + GroupIri(layout, inputs) + " ;\n";
        out += "\t\tlv2:designation " + std::string(kStereoChannels[c]);
      }
      out += "\n\t]";
    }
  }
  return out;
}

std::string StereoGroups(const Lv2PluginLayout& layout) {
  std::string out;
  for (int direction = 0; direction < 2; ++direction) {
    const bool inputs = direction == 0;
    // Declares the group nodes that AudioPorts names through GroupIri: the plug-in URI with
    // #inputs or #outputs.
    out += GroupIri(layout, inputs) + "\n\ta pg:StereoGroup , ";
    out += inputs ? "pg:InputGroup ;\n" : "pg:OutputGroup ;\n";
    out += "\tlv2:symbol " + Quoted(inputs ? "inputs" : "outputs") + " ;\n";
    out += "\trdfs:label " + Quoted(inputs ? "Inputs" : "Outputs") + " .\n\n";
  }
  return out;
}

std::string Description(const IPluginSetup& setup, const std::string symbols[],
                        const char* const units[]) {
  std::string out = kPrefixes;
  // Both plug-ins are one product: the maker is the project's.
  const std::string project = Iri(std::string(kGrittboxLv2Uri) + "#project");
  out += project + "\n\ta doap:Project ;\n";
  out += "\tdoap:name " + Quoted(setup.effectName) + " ;\n";
  out += "\tdoap:homepage " + Iri(kMakerHomepage) + " ;\n";
  out += "\tdoap:maintainer [\n\t\tfoaf:name " + Quoted(setup.makerName) + " ;\n";
  out += "\t\tfoaf:homepage " + Iri(kMakerHomepage) + "\n\t] .\n\n";
  // The groups are written just before the stereo plug-in that uses them; the mono plug-in gets
  // none.
  for (const Lv2PluginLayout& layout : kLv2Plugins) {
    if (layout.channels == 2) out += StereoGroups(layout);
    const std::string name = std::string(setup.effectName) + layout.nameSuffix;
    out += Iri(layout.uri) + "\n\ta lv2:Plugin , lv2:DistortionPlugin ;\n";
    out += "\tdoap:name " + Quoted(name.c_str()) + " ;\n";
    out += "\tlv2:project " + project + " ;\n";
    // All three are optional, matching an instance that falls back to a default block size when
    // the host gives none.
    out += "\tlv2:optionalFeature lv2:hardRTCapable , opts:options , urid:map ;\n";
    out += "\topts:supportedOption <http://lv2plug.in/ns/ext/buf-size#maxBlockLength> ;\n";
    out += "\tlv2:extensionData " + Iri(GRITTBOX_LV2_RANDOM_STATE_URI) + " ;\n";
    out += "\tui:ui " + Iri(kGrittboxLv2UiUri) + " ;\n";
    // Control ports first, then the layout's audio inputs and outputs, in the index order of the
    // port layout.
    out += "\tlv2:port " + ControlPorts(symbols, units) + AudioPorts(layout) + " .\n\n";
  }
  out += Iri(GRITTBOX_LV2_RANDOM_STATE_URI) + "\n\ta lv2:ExtensionData ;\n";
  out += "\trdfs:label \"random state\" ;\n";
  out +=
      "\trdfs:comment \"Restarts the effect's noise sequence from a given state, so a render "
      "can be repeated exactly.\" .\n\n";
  out += Iri(kGrittboxLv2UiUri) + "\n\ta ui:X11UI ;\n";
  out += "\tlv2:requiredFeature ui:parent ;\n";
  out += "\tlv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , ui:noUserResize ;\n";
  out += "\tlv2:extensionData ui:idleInterface .\n";
  return out;
}

// Preset values address ports by symbol, so they use the same symbols array as the description.
std::string Presets(const std::string symbols[]) {
  std::string out = kPrefixes;
  for (int p = 0; p < kLv2PresetCount; ++p) {
    const Lv2Preset& preset = kLv2Presets[p];
    out += (p > 0 ? "\n" : "") + PresetIri(preset) + "\n\ta pset:Preset ;\n";
    out += AppliesToBothPlugins() + " ;\n";
    out += "\trdfs:label " + Quoted(preset.label) + " ;\n\tlv2:port ";
    for (int i = 0; i < kGrittboxParamCount; ++i) {
      out += i > 0 ? " , [\n" : "[\n";
      out += "\t\tlv2:symbol " + Quoted(symbols[i].c_str()) + " ;\n";
      out += "\t\tpset:value " + Decimal(preset.values[i]) + "\n\t]";
    }
    out += " .\n";
  }
  return out;
}
}  // namespace

Lv2BundleTextResult WriteLv2BundleText(const IPluginSetup& setup) {
  Lv2BundleTextResult result;
  std::string symbols[kGrittboxParamCount];
  const char* units[kGrittboxParamCount] = {};
  // Every declaration is checked before any text is made: on the first failure the result carries
  // only the error, with empty texts.
  for (int i = 0; i < kGrittboxParamCount; ++i) {
    const GrittboxParamSpec& spec = kGrittboxParamSpecs[i];
    if (!SymbolOf(spec.name, symbols[i])) {
      result.error = std::string("parameter name \"") + spec.name + "\" gives no port symbol";
      return result;
    }
    units[i] = UnitOf(spec.label);
    if (units[i] == nullptr) {
      result.error =
          std::string("unit \"") + spec.label + "\" of " + spec.name + " has no LV2 unit";
      return result;
    }
    for (const Lv2Preset& preset : kLv2Presets) {
      const double value = preset.values[i];
      // Written as a negated pair so that a NaN, which fails both comparisons, is also reported as
      // outside.
      if (!(value >= spec.minimum && value <= spec.maximum)) {
        result.error =
            std::string("preset \"") + preset.label + "\" sets " + spec.name + " outside its range";
        return result;
      }
    }
  }
  // Reached only when every parameter and every preset value passed.
  result.text.manifest = Manifest(setup);
  result.text.description = Description(setup, symbols, units);
  result.text.presets = Presets(symbols);
  return result;
}
