// Threads meeting in one instance or in shared state; run under
// ThreadSanitizer these must report no race.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "effect/grittbox.h"
#include "graphics/graphics.h"
#include "tests/loaded_plugin.h"

namespace {
// A host's audio thread automating the record's parameters in turn, without
// pause, until stopped.
class AutomationThread {
 public:
  explicit AutomationThread(AEffect* record)
      : thread_([this, record] {
          for (int round = 0; !done_.load(); ++round) {
            record->setParameter(record, round % 5, (round % 101) / 100.0f);
          }
        }) {}
  ~AutomationThread() { Stop(); }
  AutomationThread(const AutomationThread&) = delete;
  AutomationThread& operator=(const AutomationThread&) = delete;

  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};
}  // namespace

TEST(Concurrency, TwoInstancesProcessOnTwoThreads) {
  ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  PluginInstance a, b;
  a.Open();
  b.Open();
  a.SetPercent(60, 60, 60, 60, 60);
  b.SetPercent(60, 60, 60, 60, 60);
  auto work = [](const PluginInstance& plugin, float* sink) {
    std::vector<float> left(512, 0.3f), right(512, -0.3f), outLeft(512), outRight(512);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 400; ++block) {
      plugin->processReplacing(plugin.get(), inputs, outputs, 512);
      plugin->setParameter(plugin.get(), block % 5, (block % 100) / 100.0f);
    }
    *sink = outLeft[511];
  };
  float sinkA = 0, sinkB = 0;
  std::thread first(work, std::cref(a), &sinkA);
  std::thread second(work, std::cref(b), &sinkB);
  first.join();
  second.join();
  EXPECT_TRUE(std::isfinite(sinkA));
  EXPECT_TRUE(std::isfinite(sinkB));
}

TEST(Concurrency, StateTrafficWhileAudioRuns) {
  // One thread plays; another automates, reads display texts and saves and
  // restores state, as a host's user-interface thread does.
  ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  PluginInstance plugin;
  plugin.Open(44100.0f, 256);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> left(256, 0.2f), right(256, 0.1f), outLeft(256), outRight(256);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    while (!done.load()) plugin->processReplacing(plugin.get(), inputs, outputs, 256);
  });

  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 5; ++i) {
      plugin->setParameter(plugin.get(), i, ((round * 7 + i * 11) % 100) / 100.0f);
    }
    char text[64];
    plugin.Dispatch(effGetParamDisplay, round % 5, 0, text);
    const std::vector<float> saved = plugin.NormalizedParams();
    const bool bank = round % 2 == 0;
    const std::vector<uint8_t> chunk = plugin.GetChunk(bank);
    ASSERT_FALSE(chunk.empty());
    plugin->setParameter(plugin.get(), round % 5, 0.01f);
    ASSERT_EQ(plugin.SetChunk(bank, chunk), 1);
    ASSERT_EQ(plugin.NormalizedParams(), saved) << "round " << round;
  }
  done = true;
  audio.join();
}

// A host automates from its audio thread while the editor's timer collects the
// dirty controls and paints them: the values must cross under the instance lock.
TEST(Concurrency, AutomationWhileTheEditorRedraws) {
  Grittbox effect(nullptr);
  auto* editor = static_cast<IGraphics*>(effect.Editor());
  ASSERT_NE(editor, nullptr);
  AutomationThread audio(&effect.Effect());
  int redraws = 0;
  for (int tick = 0; tick < 2000; ++tick) redraws += editor->RedrawDirtyArea() ? 1 : 0;
  audio.Stop();
  EXPECT_GT(redraws, 0);
  // The last values the host set are what the knobs show once painted.
  editor->RedrawDirtyArea();
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(editor->ControlAtIndex(1 + i)->value, effect.ParamAt(i)->Normalized()) << i;
  }
}

// A host automates from its audio thread while the user drags, turns, clicks
// and types on the editor: the routing calls change the controls' values
// under the instance lock, as the host's changes do. Without that lock the
// thread sanitizer reports the race.
TEST(Concurrency, HostParameterChangesWhileInputIsRouted) {
  Grittbox effect(nullptr);
  auto* editor = static_cast<IGraphics*>(effect.Editor());
  ASSERT_NE(editor, nullptr);
  AutomationThread audio(&effect.Effect());
  const IMouseKeys left{true};
  for (int round = 0; round < 400; ++round) {
    const IBounds knob = editor->ControlAtIndex(1 + round % 5)->drawRect;
    const int x = (knob.left + knob.right) / 2;
    const int y = (knob.top + knob.bottom) / 2;
    editor->HandleMouseDown(x, y, left);
    editor->HandleMouseDrag(x, y - 1 - round % 7, left);
    editor->HandleMouseUp(x, y, IMouseKeys{});
    editor->HandleMouseWheel(x, y, IMouseKeys{}, round % 2 == 0 ? 1 : -1);
    editor->HandleDoubleClick(x, y, left);
    editor->HandleMouseUp(x, y, IMouseKeys{});
    editor->HandleKeyDown(x, y, kKeyUp);
    editor->HandleMouseHover(x, y, IMouseKeys{});
    editor->HandleMouseLeave();
    if (round % 10 == 0) editor->RedrawDirtyArea();
  }
  audio.Stop();
  // Whoever wrote last, each knob and its parameter agree.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(editor->ControlAtIndex(1 + i)->value, effect.ParamAt(i)->Normalized(), 1e-4) << i;
  }
}
