#pragma once
#include <cstdint>

#include "effect/grittbox.h"

// The effect's chain over one block of two channels, taken channel-sample by
// channel-sample in the order left, right, left, ...: drive and clip into the
// shared sample-and-hold, noise, crackle bursts and the dry/wet balance. The
// doubles are exactly those of that order, whatever the arrangement for speed.
// Audio thread, under the instance lock. Outputs may be the inputs.
void RunSoundChain(const Grittbox::Coefficients& coefficients, Grittbox::ProcessingState& state,
                   uint32_t& noise, const double* in0, const double* in1, double* out0,
                   double* out1, int frames);
