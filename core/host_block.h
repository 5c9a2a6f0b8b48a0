#pragma once

class IPluginBase;

// One block of a host's audio through the plug-in, for every binding. inputs
// and outputs hold one buffer per connected port, in port order (a null buffer
// reads silence or writes nowhere); start skips that many frames into each.
// The block runs in pieces no longer than the scratch buffers, so a host that
// passes more frames than it announced is served without writing past them;
// processing is sample by sample, so the pieces give what one call would.
// A float block whose buffers the effect can use as they are (every port
// connected and given one, no output overlapping another buffer unless it is
// exactly its own input) goes to the plug-in's RenderFloat; any other through
// the scratch buffers. Both give the same samples. A double block whose
// outputs overlap another port's input is rendered from copies of its inputs.
// False when nothing could be rendered (no frames, no buffers, no scratch).
// Audio thread, under the instance lock.
bool RenderHostBlock(IPluginBase& plugin, float* const* inputs, float* const* outputs, int start,
                     int frames, bool accumulate);
bool RenderHostBlock(IPluginBase& plugin, double* const* inputs, double* const* outputs, int start,
                     int frames);

// The ports a host's buffer arrays must cover. Under the instance lock.
int ConnectedInputCount(const IPluginBase& plugin);
int ConnectedOutputCount(const IPluginBase& plugin);
