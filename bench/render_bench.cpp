// Cost of the effect per channel-sample, through its render routines and through
// the effect record as a host calls it, at three block sizes; and beside them
// the hold counter's chain of additions alone, below which no render can go,
// and the float path's widening and narrowing on their own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "effect/grittbox.h"

namespace {
constexpr double kSixtyPercent = 0.6;

void SetAllParams(Grittbox& effect) {
  for (int i = 0; i < Grittbox::kParamCount; ++i) {
    effect.Effect().setParameter(&effect.Effect(), i, static_cast<float>(kSixtyPercent));
  }
}

template <typename Sample>
void FillSignal(std::vector<Sample>& left, std::vector<Sample>& right) {
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<Sample>(0.8 * std::sin(0.013 * i));
    right[i] = static_cast<Sample>(0.8 * std::sin(0.017 * i));
  }
}

void ReportPerChannelSample(benchmark::State& state, int frames) {
  const double channelSamples = 2.0 * frames;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * channelSamples));
  state.counters["ns_per_channel_sample"] =
      benchmark::Counter(channelSamples * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

// Times render(inputs, outputs, frames) on a stereo signal of state.range(0)
// frames, with the effect's settings made before.
template <typename Sample, typename Render>
void TimeRender(benchmark::State& state, Render render) {
  const int frames = static_cast<int>(state.range(0));
  std::vector<Sample> left(frames), right(frames), outLeft(frames), outRight(frames);
  FillSignal(left, right);
  Sample* inputs[] = {left.data(), right.data()};
  Sample* outputs[] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    render(inputs, outputs, frames);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::ClobberMemory();
  }
  ReportPerChannelSample(state, frames);
}

void RenderDouble(benchmark::State& state) {
  Grittbox effect(nullptr);
  effect.SetMaxBlockSize(static_cast<int>(state.range(0)));
  SetAllParams(effect);
  TimeRender<double>(state, [&](double** inputs, double** outputs, int frames) {
    effect.RenderDouble(inputs, outputs, frames);
  });
}

void RenderFloat(benchmark::State& state) {
  Grittbox effect(nullptr);
  effect.SetMaxBlockSize(static_cast<int>(state.range(0)));
  SetAllParams(effect);
  TimeRender<float>(state, [&](float** inputs, float** outputs, int frames) {
    effect.RenderFloat(inputs, outputs, frames, false);
  });
}

// The sample-and-hold's counter as the chain advances it, one dependent
// addition per channel-sample (two when it is due), with nothing else: no
// render of the chain can run faster than this.
void HoldCounterAlone(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  Grittbox effect(nullptr);
  SetAllParams(effect);
  const double step = effect.Coefficient().holdStep;
  double counter = 1.0;
  for (auto _ : state) {
    for (int i = 0; i < 2 * frames; ++i) {
      if (counter >= 1.0) counter = counter - 1.0;
      counter = counter + step;
    }
    benchmark::DoNotOptimize(counter);
  }
  ReportPerChannelSample(state, frames);
}

// What the float path adds to the double one when it stands alone: each input
// widened to double and each result narrowed back to float.
void WidenAndNarrowAlone(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  std::vector<float> left(frames), right(frames), outLeft(frames), outRight(frames);
  std::vector<double> wideLeft(frames), wideRight(frames);
  FillSignal(left, right);
  for (auto _ : state) {
    for (int i = 0; i < frames; ++i) {
      wideLeft[i] = left[i];
      wideRight[i] = right[i];
    }
    benchmark::ClobberMemory();
    for (int i = 0; i < frames; ++i) {
      outLeft[i] = static_cast<float>(wideLeft[i]);
      outRight[i] = static_cast<float>(wideRight[i]);
    }
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::ClobberMemory();
  }
  ReportPerChannelSample(state, frames);
}

void ProcessReplacing(benchmark::State& state) {
  Grittbox effect(nullptr);
  AEffect& record = effect.Effect();
  record.dispatcher(&record, effSetBlockSize, 0, static_cast<int>(state.range(0)), nullptr, 0.0f);
  SetAllParams(effect);
  TimeRender<float>(state, [&](float** inputs, float** outputs, int frames) {
    record.processReplacing(&record, inputs, outputs, frames);
  });
}
}  // namespace

BENCHMARK(RenderDouble)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(RenderFloat)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(HoldCounterAlone)->Arg(512);
BENCHMARK(WidenAndNarrowAlone)->Arg(512);
BENCHMARK(ProcessReplacing)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_MAIN();
