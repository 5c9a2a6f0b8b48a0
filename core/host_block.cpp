#include "core/host_block.h"

#include <algorithm>
#include <cstdint>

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

bool Overlapping(const float* a, const float* b, int frames) {
  const auto first = reinterpret_cast<uintptr_t>(a);
  const auto second = reinterpret_cast<uintptr_t>(b);
  const uintptr_t bytes = static_cast<uintptr_t>(frames) * sizeof(float);
  return first < second + bytes && second < first + bytes;
}

// Whether the host's buffers can go to RenderFloat as they are, over the whole
// block: every port connected and given a buffer, and each output clear of
// every other buffer, except its own input, which it may be exactly (in place).
bool ServesFloatDirectly(const IPluginBase& plugin, float* const* inputs, float* const* outputs,
                         int start, int frames) {
  const int ins = plugin.InputCount();
  const int outs = plugin.OutputCount();
  if (ins > kMaxPorts || outs > kMaxPorts) return false;
  if (ConnectedPorts(plugin, true) != ins || ConnectedPorts(plugin, false) != outs) return false;
  for (int j = 0; j < ins; ++j) {
    if (inputs[j] == nullptr) return false;
  }
  for (int k = 0; k < outs; ++k) {
    if (outputs[k] == nullptr) return false;
    const float* out = outputs[k] + start;
    for (int j = 0; j < ins; ++j) {
      const bool inPlace = j == k && outputs[k] == inputs[j];
      if (!inPlace && Overlapping(out, inputs[j] + start, frames)) return false;
    }
    for (int j = 0; j < k; ++j) {
      if (Overlapping(out, outputs[j] + start, frames)) return false;
    }
  }
  return true;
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
  // Decided once for the block: the host's buffers straight into the effect,
  // or, for anything else, converted through the scratch buffers.
  const bool direct = inputs != nullptr && outputs != nullptr && start >= 0 && frames > 0 &&
                      ServesFloatDirectly(plugin, inputs, outputs, start, frames);
  return RunPieces(plugin, inputs, outputs, start, frames, [&](float** in, float** out, int n) {
    if (direct) {
      plugin.RenderFloat(in, out, n, accumulate);
    } else {
      plugin.IPluginBase::RenderFloat(in, out, n, accumulate);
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
