// Cost per glyph of drawing one 32-character line of editor text at 12
// pixels from a warm glyph cache: copy mode at full and at half weight.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "imaging/compositing.h"
#include "imaging/font.h"
#include "imaging/sys_bitmap.h"
#include "platform/os_text.h"

namespace {
constexpr char kLine[] = "Clip 50% Rate 50% Fuzz 50% Mix 5";
constexpr int kGlyphs = sizeof kLine - 1;
static_assert(kGlyphs == 32, "one line of 32 characters");

void DrawLine(benchmark::State& state, float weight) {
  OsFontRequest request;
  request.height = 12;
  request.weight = 400;
  request.face = "Verdana";
  OsFontHandle osFont = OsCreateFont(request);
  if (osFont == nullptr) {
    state.SkipWithError("no font on this machine");
    return;
  }
  PIX_CachedFont font;
  font.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT);
  font.SetInkColor(0xFF101010);
  font.SetMixing(PIX_MIX_COPY, weight);
  PIX_SysBitmap canvas(360, 104);
  PIX_PaintRect(&canvas, 0, 0, 360, 104, 0xFFE0E0E0, 1.0f, PIX_MIX_COPY);
  IBounds rect{8, 40, 352, 60};
  font.RenderText(&canvas, kLine, -1, &rect, 0);  // warms the cache
  for (auto _ : state) {
    benchmark::DoNotOptimize(font.RenderText(&canvas, kLine, -1, &rect, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlyphs);
  state.counters["ns_per_glyph"] = benchmark::Counter(
      kGlyphs * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void DrawLineFullWeight(benchmark::State& state) {
  DrawLine(state, 1.0f);
}
void DrawLineHalfWeight(benchmark::State& state) {
  DrawLine(state, 0.5f);
}
}  // namespace

BENCHMARK(DrawLineFullWeight);
BENCHMARK(DrawLineHalfWeight);
BENCHMARK_MAIN();
