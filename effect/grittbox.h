#pragma once
#include <cstdint>

// The binding this build composes the effect on (IPluginBinding) and what its
// host hands a new instance (IBindingHost). Each binding's folder supplies its
// own plugin_binding.h; the effect knows none of them.
#include "plugin_binding.h"

#include "effect/grittbox_params.h"
#include "effect/sound_chain.h"

// The lo-fi distortion: a fold-back soft-clip drive, a sample-and-hold, noise,
// random crackle bursts and a dry/wet balance over five parameters.
class Grittbox : public IPluginBinding {
 public:
  enum Param { kClip = 0, kRate, kFuzz, kStatic, kMix, kParamCount };
  static_assert(kParamCount == kGrittboxParamCount, "one declaration per parameter");

  // Any thread, under the process-wide creation lock.
  explicit Grittbox(IBindingHost host);

  // Any thread; takes the instance lock. Recomputes the coefficients of index.
  void ParamChanged(int index) override;
  // Audio thread, under the instance lock. Uses the first two inputs and
  // outputs; the channels share one processing state, sample by sample.
  void RenderDouble(double** inputs, double** outputs, int frames) override;
  // Audio thread, under the instance lock. The same chain on the host's float
  // buffers, widened and narrowed inside its own pass.
  void RenderFloat(float** inputs, float** outputs, int frames, bool accumulate) override;
  // Any thread; takes the instance lock. Sets the process-wide noise
  // generator's state, which every instance draws from.
  bool SetRandomState(uint32_t state) override;

  // The coefficients and processing state, for tests and measurements.
  using Coefficients = SoundCoefficients;
  using ProcessingState = SoundState;
  const Coefficients& Coefficient() const { return coefficients_; }
  const ProcessingState& State() const { return state_; }

  // The construction values, the same in every binding. Any thread.
  static IPluginSetup Setup();

 private:
  Coefficients coefficients_{};
  ProcessingState state_{};
};
