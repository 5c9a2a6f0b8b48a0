#include "core/host_block.h"

#include <algorithm>

#include "core/plugin_base.h"

namespace {
constexpr int kMaxPorts = 64;

int ConnectedPorts(const IPluginBase& plugin, bool inputs) {
  const int count = std::min(inputs ? plugin.InputCount() : plugin.OutputCount(), kMaxPorts);
  int connected = 0;
  for (int i = 0; i < count; ++i) {
    connected += (inputs ? plugin.InputPort(i) : plugin.OutputPort(i))->connected ? 1 : 0;
  }
  return connected;
}

template <typename Sample, typename RenderPiece>
bool RunPieces(IPluginBase& plugin, Sample* const* inputs, Sample* const* outputs, int start,
               int frames, RenderPiece renderPiece) {
  if (frames <= 0 || start < 0 || inputs == nullptr || outputs == nullptr) return false;
  if (plugin.BlockSize() <= 0) plugin.SetMaxBlockSize(frames);  // never announced
  const int piece = plugin.BlockSize();
  if (piece <= 0) return false;

  const int connectedIn = ConnectedPorts(plugin, true);
  const int connectedOut = ConnectedPorts(plugin, false);
  Sample* inPiece[kMaxPorts];
  Sample* outPiece[kMaxPorts];
  for (int done = 0; done < frames;) {
    const int n = std::min(piece, frames - done);
    const int at = start + done;
    for (int k = 0; k < connectedIn; ++k) inPiece[k] = inputs[k] ? inputs[k] + at : nullptr;
    for (int k = 0; k < connectedOut; ++k) outPiece[k] = outputs[k] ? outputs[k] + at : nullptr;
    renderPiece(inPiece, outPiece, n);
    done += n;
  }
  return true;
}
}  // namespace

int ConnectedInputCount(const IPluginBase& plugin) {
  return ConnectedPorts(plugin, true);
}

int ConnectedOutputCount(const IPluginBase& plugin) {
  return ConnectedPorts(plugin, false);
}

bool RenderHostBlock(IPluginBase& plugin, float* const* inputs, float* const* outputs, int start,
                     int frames, bool accumulate) {
  return RunPieces(plugin, inputs, outputs, start, frames, [&](float** in, float** out, int n) {
    plugin.AttachInputsFloat(plugin.InputCount(), in, n);
    plugin.AttachOutputsFloat(plugin.OutputCount(), out);
    if (accumulate) {
      plugin.RenderFloatAccumulating(n);
    } else {
      plugin.RenderFloatReplacing(n);
    }
  });
}

bool RenderHostBlock(IPluginBase& plugin, double* const* inputs, double* const* outputs, int start,
                     int frames) {
  return RunPieces(plugin, inputs, outputs, start, frames, [&](double** in, double** out, int n) {
    plugin.AttachInputsDouble(plugin.InputCount(), in);
    plugin.AttachOutputsDouble(plugin.OutputCount(), out);
    plugin.RenderDouble(plugin.InputBuffers(), plugin.OutputBuffers(), n);
  });
}
