#include "core/host_block.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/plugin_base.h"

namespace {
constexpr int kMaxPorts = 64;

// The number of connected ports; numbers, when given, receives the port index
// of each, in order (the order of a host's buffer arrays).
int ConnectedPorts(const IPluginBase& plugin, bool inputs, int* numbers = nullptr) {
  const int count = std::min(inputs ? plugin.InputCount() : plugin.OutputCount(), kMaxPorts);
  int connected = 0;
  for (int i = 0; i < count; ++i) {
    if (!(inputs ? plugin.InputPort(i) : plugin.OutputPort(i))->connected) continue;
    if (numbers != nullptr) numbers[connected] = i;
    ++connected;
  }
  return connected;
}

template <typename Sample>
bool Overlapping(const Sample* a, const Sample* b, int frames) {
  const auto first = reinterpret_cast<uintptr_t>(a);
  const auto second = reinterpret_cast<uintptr_t>(b);
  const uintptr_t bytes = static_cast<uintptr_t>(frames) * sizeof(Sample);
  return first < second + bytes && second < first + bytes;
}

// Whether writing an output of the block could change what the effect has
// still to read or write elsewhere: an output overlapping an input other than
// its own port's (which it may be exactly: in place) or, when outputsApart,
// another output. The arrays hold one buffer per connected port.
template <typename Sample>
bool OutputsClash(const IPluginBase& plugin, Sample* const* inputs, Sample* const* outputs,
                  int start, int frames, bool outputsApart) {
  int inPorts[kMaxPorts];
  int outPorts[kMaxPorts];
  const int ins = ConnectedPorts(plugin, true, inPorts);
  const int outs = ConnectedPorts(plugin, false, outPorts);
  for (int k = 0; k < outs; ++k) {
    if (outputs[k] == nullptr) continue;
    const Sample* out = outputs[k] + start;
    for (int j = 0; j < ins; ++j) {
      if (inputs[j] == nullptr) continue;
      const bool inPlace = inPorts[j] == outPorts[k] && outputs[k] == inputs[j];
      if (!inPlace && Overlapping(out, inputs[j] + start, frames)) return true;
    }
    for (int j = 0; j < k && outputsApart; ++j) {
      if (outputs[j] != nullptr && Overlapping(out, outputs[j] + start, frames)) return true;
    }
  }
  return false;
}

// Whether the host's float buffers can go to RenderFloat as they are, over the
// whole block: every port connected and given a buffer, no output clashing.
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
  }
  return !OutputsClash(plugin, inputs, outputs, start, frames, true);
}

// Points each host input of a piece at a copy in its port's scratch buffer.
void CopyInputsToScratch(const IPluginBase& plugin, double** inputs, int frames) {
  int ports[kMaxPorts];
  const int ins = ConnectedPorts(plugin, true, ports);
  for (int k = 0; k < ins; ++k) {
    if (inputs[k] == nullptr) continue;
    double* copy = plugin.InputPort(ports[k])->ScratchSamples();
    std::memcpy(copy, inputs[k], static_cast<size_t>(frames) * sizeof(double));
    inputs[k] = copy;
  }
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
  // Decided once for the block: outputs that would overwrite another
  // channel's input before the effect has read it leave the inputs copied.
  const bool copyInputs = inputs != nullptr && outputs != nullptr && start >= 0 && frames > 0 &&
                          OutputsClash(plugin, inputs, outputs, start, frames, false);
  return RunPieces(plugin, inputs, outputs, start, frames, [&](double** in, double** out, int n) {
    if (copyInputs) CopyInputsToScratch(plugin, in, n);
    plugin.AttachInputsDouble(plugin.InputCount(), in);
    plugin.AttachOutputsDouble(plugin.OutputCount(), out);
    plugin.RenderDouble(plugin.InputBuffers(), plugin.OutputBuffers(), n);
  });
}
