#include "clap/clap_descriptor.h"

namespace {
// The category, the sub-category, then the channel layouts it serves.
constexpr const char* kFeatures[] = {"audio-effect", "distortion", "stereo", "mono", nullptr};
}  // namespace

const clap_plugin_descriptor kGrittboxDescriptor = {
    CLAP_VERSION,
    "com.tarnfield-audio.grittbox",
    "Grittbox",
    "Tarnfield Audio, LLC",
    "https://www.tarnfield-audio.com/",
    "",  // manual
    "",  // support
    "1.0.0",
    "Lo-fi distortion: fold-back drive, sample-and-hold, fuzz, static crackle and dry/wet mix",
    kFeatures,
};
