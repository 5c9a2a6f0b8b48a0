#pragma once
#include "clap/clap_abi.h"

// One block of the host's audio through the effect, split at the sample
// offset of every parameter value the host sends with it; then the editor's
// waiting edits go out. 32- or 64-bit buffers, one or two channels on each
// side, in place or not. Audio thread, active; holds the denormal guard for
// its whole run and the instance lock while it renders.
int32_t CLAP_ABI ClapProcess(const clap_plugin* plugin, const clap_process* process);
