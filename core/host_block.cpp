#include "core/host_block.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/plugin_base.h"

namespace {
constexpr int kMaxPorts = 64;

// The connected ports of each direction, walked once per block: their port
// numbers in order, which is the order of a host's buffer arrays.
struct ConnectedPorts {
  int inputs = 0;
  int outputs = 0;
  int inputPort[kMaxPorts];
  int outputPort[kMaxPorts];
  bool all = true;  // every port of both directions, and no more than kMaxPorts

  explicit ConnectedPorts(const IPluginBase& plugin) {
    all = plugin.InputCount() <= kMaxPorts && plugin.OutputCount() <= kMaxPorts;
    for (int i = 0; i < std::min(plugin.InputCount(), kMaxPorts); ++i) {
      if (plugin.InputPort(i)->connected) {
        inputPort[inputs++] = i;
      } else {
        all = false;
      }
    }
    for (int i = 0; i < std::min(plugin.OutputCount(), kMaxPorts); ++i) {
      if (plugin.OutputPort(i)->connected) {
        outputPort[outputs++] = i;
      } else {
        all = false;
      }
    }
  }
};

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
bool OutputsClash(const ConnectedPorts& ports, Sample* const* inputs, Sample* const* outputs,
                  int start, int frames, bool outputsApart) {
  for (int k = 0; k < ports.outputs; ++k) {
    if (outputs[k] == nullptr) continue;
    const Sample* out = outputs[k] + start;
    for (int j = 0; j < ports.inputs; ++j) {
      if (inputs[j] == nullptr) continue;
      const bool inPlace = ports.inputPort[j] == ports.outputPort[k] && outputs[k] == inputs[j];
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
bool ServesFloatDirectly(const ConnectedPorts& ports, float* const* inputs, float* const* outputs,
                         int start, int frames) {
  if (!ports.all) return false;
  for (int j = 0; j < ports.inputs; ++j) {
    if (inputs[j] == nullptr) return false;
  }
  for (int k = 0; k < ports.outputs; ++k) {
    if (outputs[k] == nullptr) return false;
  }
  return !OutputsClash(ports, inputs, outputs, start, frames, true);
}

// Points each host input of a piece at a copy in its port's scratch buffer.
void CopyInputsToScratch(const IPluginBase& plugin, const ConnectedPorts& ports, double** inputs,
                         int frames) {
  for (int k = 0; k < ports.inputs; ++k) {
    if (inputs[k] == nullptr) continue;
    double* copy = plugin.InputPort(ports.inputPort[k])->ScratchSamples();
    std::memcpy(copy, inputs[k], static_cast<size_t>(frames) * sizeof(double));
    inputs[k] = copy;
  }
}

bool Renderable(const void* inputs, const void* outputs, int start, int frames) {
  return frames > 0 && start >= 0 && inputs != nullptr && outputs != nullptr;
}

template <typename Sample, typename RenderPiece>
bool RunPieces(IPluginBase& plugin, const ConnectedPorts& ports, Sample* const* inputs,
               Sample* const* outputs, int start, int frames, RenderPiece renderPiece) {
  if (plugin.BlockSize() <= 0) plugin.SetMaxBlockSize(frames);  // never announced
  const int piece = plugin.BlockSize();
  if (piece <= 0) return false;

  Sample* inPiece[kMaxPorts];
  Sample* outPiece[kMaxPorts];
  for (int done = 0; done < frames;) {
    const int n = std::min(piece, frames - done);
    const int at = start + done;
    for (int k = 0; k < ports.inputs; ++k) inPiece[k] = inputs[k] ? inputs[k] + at : nullptr;
    for (int k = 0; k < ports.outputs; ++k) outPiece[k] = outputs[k] ? outputs[k] + at : nullptr;
    renderPiece(inPiece, outPiece, n);
    done += n;
  }
  return true;
}
}  // namespace

int ConnectedInputCount(const IPluginBase& plugin) {
  return ConnectedPorts(plugin).inputs;
}

int ConnectedOutputCount(const IPluginBase& plugin) {
  return ConnectedPorts(plugin).outputs;
}

bool RenderHostBlock(IPluginBase& plugin, float* const* inputs, float* const* outputs, int start,
                     int frames, bool accumulate) {
  if (!Renderable(inputs, outputs, start, frames)) return false;
  const ConnectedPorts ports(plugin);
  // Decided once for the block: the host's buffers straight into the effect,
  // or, for anything else, converted through the scratch buffers.
  const bool direct = ServesFloatDirectly(ports, inputs, outputs, start, frames);
  return RunPieces(plugin, ports, inputs, outputs, start, frames,
                   [&](float** in, float** out, int n) {
                     if (direct) {
                       plugin.RenderFloat(in, out, n, accumulate);
                     } else {
                       plugin.IPluginBase::RenderFloat(in, out, n, accumulate);
                     }
                   });
}

bool RenderHostBlock(IPluginBase& plugin, double* const* inputs, double* const* outputs, int start,
                     int frames) {
  if (!Renderable(inputs, outputs, start, frames)) return false;
  const ConnectedPorts ports(plugin);
  // Decided once for the block: outputs that would overwrite another
  // channel's input before the effect has read it leave the inputs copied.
  const bool copyInputs = OutputsClash(ports, inputs, outputs, start, frames, false);
  return RunPieces(plugin, ports, inputs, outputs, start, frames,
                   [&](double** in, double** out, int n) {
                     if (copyInputs) CopyInputsToScratch(plugin, ports, in, n);
                     plugin.AttachInputsDouble(plugin.InputCount(), in);
                     plugin.AttachOutputsDouble(plugin.OutputCount(), out);
                     plugin.RenderDouble(plugin.InputBuffers(), plugin.OutputBuffers(), n);
                   });
}
