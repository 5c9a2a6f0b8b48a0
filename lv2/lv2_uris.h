#pragma once

// Grittbox's names in LV2: the plug-ins, their UI, the presets' prefix and the
// bundle's files. The bundle's descriptions are generated from these, and the
// entries answer with them, so the two cannot disagree.
#define GRITTBOX_LV2_URI "https://www.tarnfield-audio.com/plugins/grittbox"

// The stereo plug-in, and the same effect with one input and one output for
// mono tracks (LV2 ports are fixed per plug-in, where VST 2.4 switches).
constexpr const char* kGrittboxLv2Uri = GRITTBOX_LV2_URI;
constexpr const char* kGrittboxLv2MonoUri = GRITTBOX_LV2_URI "#mono";
// The X11 UI, which serves both plug-ins (their control ports are the same).
constexpr const char* kGrittboxLv2UiUri = GRITTBOX_LV2_URI "#ui";
// Presets are named under the plug-in: GRITTBOX_LV2_URI "#preset-" + slug.
constexpr const char* kGrittboxLv2PresetPrefix = GRITTBOX_LV2_URI "#preset-";

// The bundle's folder and files.
constexpr const char* kGrittboxLv2BundleName = "Grittbox.lv2";
constexpr const char* kGrittboxLv2DspBinary = "Grittbox.so";
constexpr const char* kGrittboxLv2UiBinary = "GrittboxUI.so";
constexpr const char* kGrittboxLv2DescriptionFile = "Grittbox.ttl";
constexpr const char* kGrittboxLv2PresetsFile = "presets.ttl";
