// Grittbox's own editor in a Windows host, through the built plug-in's entry:
// what it shows, a knob turned with the mouse reaching the host and the sound,
// and a host's automation reaching the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "imaging/bounds.h"
#include "tests/loaded_plugin.h"
#include "tests/win_grittbox_window.h"
#include "tests/win_host_frame.h"

namespace {
// What the host hears from the plug-in: gestures and automation, in order.
struct HostEvent {
  VstInt32 opcode;
  VstInt32 index;
  float value;
  bool operator==(const HostEvent& o) const {
    return opcode == o.opcode && index == o.index && value == o.value;
  }
};
std::vector<HostEvent> hostEvents;

VstIntPtr VSTCALLBACK RecordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                    float opt) {
  if (opcode == audioMasterVersion) return 2400;
  if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit ||
      opcode == audioMasterEndEdit) {
    hostEvents.push_back({opcode, index, opcode == audioMasterAutomate ? opt : 0.0f});
  }
  return 0;
}

// How often the outputs change in a block of a rising ramp: with only the hold
// shaping the sound, they change when it captures, so a slower hold changes
// them less often.
int ChangesInABlock(const PluginInstance& plugin) {
  constexpr int kFrames = 512;
  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  for (int i = 0; i < kFrames; ++i) left[i] = right[i] = -0.5f + i / float(kFrames);
  float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  plugin->processReplacing(plugin.get(), inputs, outputs, kFrames);
  int changes = 0;
  for (int i = 1; i < kFrames; ++i) {
    changes += (outLeft[i] != outLeft[i - 1] ? 1 : 0) + (outRight[i] != outRight[i - 1] ? 1 : 0);
  }
  return changes;
}
}  // namespace

TEST(WinGrittboxEditor, AKnobTurnedWithTheMouseReachesTheHostTheSoundAndTheScreen) {
  ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  const EditorGoldens golden;
  ASSERT_TRUE(golden.Loaded());

  hostEvents.clear();
  PluginInstance plugin(RecordingHost);
  plugin.Open(44100.0f, 512);
  // Only the hold shapes the sound: no drive to speak of, no noise, all wet.
  for (int param : {0, 2, 3}) plugin->setParameter(plugin.get(), param, 0.0f);
  plugin->setParameter(plugin.get(), 4, 1.0f);
  const int changesAtHalfRate = ChangesInABlock(plugin);

  HostFrame frame(30, 30, 400, 140);
  SetCursorPos(2, 2);  // the pointer stays off the editor
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, frame.hwnd), 1);
  HWND window = EditorIn(frame.hwnd);
  ASSERT_NE(window, nullptr);
  char title[32] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "IPlugin");

  // The first ticks paint the backdrop and the Rate knob as the golden
  // picture has them (the other knobs moved above).
  EXPECT_TRUE(PumpUntilShows(window, golden.defaults, {kRateKnob, kLowerPanel}, 5000))
      << "the editor never showed its first picture";

  // Press on the Rate knob, drag 56 pixels up, release.
  hostEvents.clear();
  DragRate(window, -56);
  EXPECT_FLOAT_EQ(plugin->getParameter(plugin.get(), 1), 0.75f);
  ASSERT_GE(hostEvents.size(), 3u);
  EXPECT_EQ(hostEvents.front(), (HostEvent{audioMasterBeginEdit, 1, 0.0f}));
  EXPECT_EQ(hostEvents.back(), (HostEvent{audioMasterEndEdit, 1, 0.0f}));
  const HostEvent lastValue = hostEvents[hostEvents.size() - 2];
  EXPECT_EQ(lastValue.opcode, audioMasterAutomate);
  EXPECT_EQ(lastValue.index, 1);
  EXPECT_FLOAT_EQ(lastValue.value, 0.75f);
  // A higher rate holds longer: the hold step went from 0.525 to 0.2875 of a
  // capture per channel-sample, so the output changes about half as often.
  const int changesAtThreeQuarters = ChangesInABlock(plugin);
  EXPECT_LT(changesAtThreeQuarters, changesAtHalfRate * 0.7);
  EXPECT_GT(changesAtThreeQuarters, changesAtHalfRate * 0.4);

  // The host automates Rate to 0: within a few ticks the knob shows frame 0.
  plugin->setParameter(plugin.get(), 1, 0.0f);
  EXPECT_TRUE(PumpUntilShows(window, golden.allZero, {kRateKnob}, 3000))
      << "the knob did not follow the host";

  ASSERT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_FALSE(IsWindow(window));

  // Opened again, the editor shows the values as they are now.
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, frame.hwnd), 1);
  window = EditorIn(frame.hwnd);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(PumpUntilShows(window, golden.allZero, {kRateKnob}, 5000));
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}
