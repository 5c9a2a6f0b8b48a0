#pragma once

class IPluginBase;

// Composes Grittbox's editor (backdrop, five knobs, the link area) in the
// window host of this platform and binds it to the plug-in, whatever its binding. Construction
// thread, under the process-wide creation lock.
void ComposeGrittboxEditor(IPluginBase& plugin);
