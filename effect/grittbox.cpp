/*
 * Builds the lo-fi effect on whichever binding the build supplies. The constructor declares the
 * parameters from the shared table and fills every coefficient once. A parameter change recomputes
 * only the coefficients of that index, under the lock. Both render paths take the shared noise
 * state for the block, run the sound chain with this instance's coefficients and state, and put
 * the noise state back.
 */
#include "effect/grittbox.h"

#include "core/mutex_lock.h"
#include "effect/grittbox_editor.h"
#include "effect/noise_generator.h"
#include "effect/sound_chain.h"

IPluginSetup Grittbox::Setup() {
  IPluginSetup setup;
  setup.parameterCount = kParamCount;
  setup.presetCount = 1;
  setup.channelIO = "1-1 2-2";
  setup.effectName = "Grittbox";
  setup.productName = "";
  setup.makerName = "Tarnfield Audio, LLC";
  setup.versionWord = 0x00010000;
  setup.uniqueId = 0x49706566;  // 'Ipef'
  setup.makerId = 0x41636D65;   // 'Acme'
  setup.latency = 0;
  return setup;
}

Grittbox::Grittbox(IBindingHost host) : IPluginBinding(host, Setup()) {
  // A counter of 1 means the hold captures on the very first channel-sample.
  state_.holdCounter = 1.0;
  state_.burstLength = 8;
  state_.burstActive = false;
  for (int i = 0; i < kParamCount; ++i) {
    const GrittboxParamSpec& spec = kGrittboxParamSpecs[i];
    ParamAt(i)->DeclareDouble(spec.name, spec.defaultValue, spec.minimum, spec.maximum, spec.step,
                              spec.label, spec.shape);
  }
  // Coefficients are valid even for a host that processes before it opens us.
  NotifyAllParamsChanged();
  if (ShowsEditor()) ComposeGrittboxEditor(*this);
  FillEmptyPresets("-", 1);
}

void Grittbox::ParamChanged(int index) {
  MutexHolder hold(Lock());
  const IParameter* param = ParamAt(index);
  if (param == nullptr) return;
  const double v = param->value;
  Coefficients& k = coefficients_;
  switch (index) {
    case kClip: {
      const double c = v / 100;
      // The tiny offset keeps driveGain nonzero at Clip 0, so driveInverse stays finite. At Clip
      // 50, c is 0.5, driveGain is about 5 and clipMakeup is 1.5.
      k.driveGain = c * 10 + 1e-8;
      k.driveInverse = 1 / k.driveGain;
      k.clipMakeup = c + 1;
      break;
    }
    case kRate: {
      const double r = v / 100;
      // Rate 0 gives a step of 1, a capture every channel-sample. Rate 100 gives 0.05, one capture
      // every 20 channel-samples.
      k.holdStep = (1 - r) * 0.95 + 0.05;
      break;
    }
    case kFuzz:
      // At most 0.5: Fuzz 100 scales the noise by half the held value.
      k.fuzzDepth = v / 200;
      break;
    case kStatic:
      k.staticKeep = 1 - v / 100;
      break;
    case kMix: {
      const double m = v / 100;
      k.wetGain = m;
      k.dryGain = 1 - m;
      break;
    }
    default:
      break;
  }
}

void Grittbox::RenderDouble(double** inputs, double** outputs, int frames) {
  // A zero or negative count touches neither the buffers nor the shared noise state.
  if (frames <= 0) return;
  uint32_t noise = NoiseGenerator::Take();
  RunSoundChain(coefficients_, state_, noise, inputs[0], inputs[1], outputs[0], outputs[1], frames);
  NoiseGenerator::Put(noise);
}

void Grittbox::RenderFloat(float** inputs, float** outputs, int frames, bool accumulate) {
  if (frames <= 0) return;
  uint32_t noise = NoiseGenerator::Take();
  RunSoundChain(coefficients_, state_, noise, inputs[0], inputs[1], outputs[0], outputs[1], frames,
                accumulate);
  NoiseGenerator::Put(noise);
}

bool Grittbox::SetRandomState(uint32_t state) {
  MutexHolder hold(Lock());
  NoiseGenerator::Reset(state);
  return true;
}
