#pragma once

class IPluginVST;

// Composes Grittbox's editor (backdrop, five knobs, the link area) in the
// window host of this platform and binds it to the plug-in. Construction
// thread, under the process-wide creation lock.
void ComposeGrittboxEditor(IPluginVST& plugin);
