#pragma once
#include <string>

class LoadedPlugin;

// Loads a program (.fxp) or bank (.fxb) file, in any of the four forms hosts
// write, into the plug-in as a host would: a program's parameters or chunk
// into the current program; a bank's programs into the plug-in's programs,
// then its current program. Refuses, before changing anything it can check, a
// file of another kind or plug-in, or one that is cut short. The reason, or
// an empty text.
std::string LoadPresetFile(LoadedPlugin& plugin, const std::string& path);

// Saves the current program as hosts save it for a plug-in without chunks (a
// parameter-list .fxp, which hosts load back), through a temporary file like
// the audio output. The reason it failed, or an empty text.
std::string SavePresetFile(LoadedPlugin& plugin, const std::string& path, bool noClobber);
