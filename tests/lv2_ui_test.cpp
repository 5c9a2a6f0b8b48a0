// The LV2 UI as a host embeds it: the UI library instantiated with a real X11
// parent window under Xvfb and driven through the idle interface, the host's
// write function and touch feature recorded, XTest moving and pressing the
// pointer as a user would. The window's pixels are compared with the canvas
// of an identical editor made in this program.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "effect/grittbox.h"
#include "imaging/sys_bitmap.h"
#include "tests/lv2_bundle.h"
#include "tests/reference_editor.h"

// Xlib's macros (None, True, ...) stay out of the headers above.
#include <X11/Xlib.h>
#include "tests/x11_test_desktop.h"

namespace {
// The descriptors this process has open: what a closed UI must give back.
int OpenDescriptors() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
  }
  return count;
}

// What the UI tells the host, in order.
struct HostEvent {
  enum Kind { kWrite, kGrab, kRelease, kResize, kBadWrite } kind;
  uint32_t port;
  float value;
  bool operator==(const HostEvent& other) const {
    return kind == other.kind && port == other.port && value == other.value;
  }
};

struct UiHost {
  std::vector<HostEvent> events;
  LV2UI_Touch touch{this, &UiHost::Touch};
  LV2UI_Resize resize{this, &UiHost::Resize};

  static void Write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                    const void* buffer) {
    auto& self = *static_cast<UiHost*>(controller);
    if (size != sizeof(float) || protocol != 0 || buffer == nullptr) {
      self.events.push_back({HostEvent::kBadWrite, port, 0.0f});
      return;
    }
    self.events.push_back({HostEvent::kWrite, port, *static_cast<const float*>(buffer)});
  }
  static void Touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    static_cast<UiHost*>(handle)->events.push_back(
        {grabbed ? HostEvent::kGrab : HostEvent::kRelease, port, 0.0f});
  }
  static int Resize(LV2UI_Feature_Handle handle, int width, int height) {
    // The size travels as two events: width in the port field, height as the value.
    static_cast<UiHost*>(handle)->events.push_back(
        {HostEvent::kResize, uint32_t(width), float(height)});
    return 0;
  }
  int Count(HostEvent::Kind kind) const {
    int n = 0;
    for (const HostEvent& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }
};

// One UI instance, as a host makes it, cleaned up when it goes.
class UiInstance {
 public:
  UiInstance(UiHost& host, const char* pluginUri, const LV2_Feature* const* features)
      : descriptor_(Lv2Library::Ui().UiDescriptor(0)) {
    if (descriptor_ == nullptr) return;
    handle_ = descriptor_->instantiate(descriptor_, pluginUri, Lv2BundleFolder().c_str(),
                                       &UiHost::Write, &host, &widget_, features);
  }
  ~UiInstance() {
    if (handle_ != nullptr) descriptor_->cleanup(handle_);
  }
  UiInstance(const UiInstance&) = delete;
  UiInstance& operator=(const UiInstance&) = delete;

  LV2UI_Handle handle() const { return handle_; }
  Window widget() const { return Window(reinterpret_cast<uintptr_t>(widget_)); }
  int Idle() const {
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        descriptor_->extension_data(LV2_UI__idleInterface));
    return idle->idle(handle_);
  }
  void PortEvent(uint32_t port, float value, uint32_t size = sizeof(float),
                 uint32_t format = 0) const {
    descriptor_->port_event(handle_, port, size, format, &value);
  }
  void RawPortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) const {
    descriptor_->port_event(handle_, port, size, format, buffer);
  }

 private:
  const LV2UI_Descriptor* descriptor_ = nullptr;
  LV2UI_Handle handle_ = nullptr;
  LV2UI_Widget widget_ = nullptr;
};

const std::vector<double> kDefaults(kGrittboxParamCount, 50.0);

class Lv2Ui : public X11DesktopTest {
 protected:
  void SetUpOnDesktop() override {
    ASSERT_TRUE(Lv2Library::Ui().IsOpen()) << Lv2Library::Ui().Error();
    parent_ = MakeHostWindow(40, 60);
    parentFeature_ = {LV2_UI__parent, WindowPointer(parent_)};
    touchFeature_ = {LV2_UI__touch, &host_.touch};
    resizeFeature_ = {LV2_UI__resize, &host_.resize};
    idleFeature_ = {LV2_UI__idleInterface, nullptr};
    features_ = {&parentFeature_, &touchFeature_, &resizeFeature_, &idleFeature_, nullptr};
  }

  // Idles as a host does, every 10 ms, until done() holds or two seconds pass.
  template <class Done>
  bool IdleUntil(const UiInstance& ui, Done done) {
    return TickUntil(
        [&] {
          XSync(display_, False);
          EXPECT_EQ(ui.Idle(), 0);
        },
        done);
  }
  // Plain values (percent), in parameter order.
  bool IdleUntilShown(const UiInstance& ui, const std::vector<double>& percent) {
    PIX_SysBitmap* canvas = reference_.PaintPercent(percent);
    return IdleUntil(ui, [&] { return Shows(ui.widget(), kWholeEditor, canvas); });
  }

  Window parent_ = 0;
  UiHost host_;
  LV2_Feature parentFeature_{}, touchFeature_{}, resizeFeature_{}, idleFeature_{};
  std::vector<const LV2_Feature*> features_;
  ReferenceEditor reference_;
};

TEST(Lv2UiDescriptor, OneX11UiWithTheIdleInterface) {
  ASSERT_TRUE(Lv2Library::Ui().IsOpen()) << Lv2Library::Ui().Error();
  const LV2UI_Descriptor* descriptor = Lv2Library::Ui().UiDescriptor(0);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_STREQ(descriptor->URI, "https://www.tarnfield-audio.com/plugins/grittbox#ui");
  EXPECT_EQ(Lv2Library::Ui().UiDescriptor(1), nullptr);
  EXPECT_NE(descriptor->port_event, nullptr);
  const auto* idle =
      static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->idle(nullptr), 0);
  EXPECT_EQ(descriptor->extension_data(LV2_UI__showInterface), nullptr);
  EXPECT_EQ(descriptor->extension_data(nullptr), nullptr);
  descriptor->cleanup(nullptr);
  descriptor->port_event(nullptr, 0, 4, 0, nullptr);
}

TEST_F(Lv2Ui, EmbedsInTheHostsWindowReportsItsSizeAndIdlePaintsIt) {
  for (const Lv2PluginLayout& plugin : kLv2Plugins) {
    host_.events.clear();
    {
      UiInstance ui(host_, plugin.uri, features_.data());
      ASSERT_NE(ui.handle(), nullptr) << plugin.uri;
      ASSERT_EQ(Children(parent_), std::vector<Window>{ui.widget()});
      EXPECT_EQ(Placement(ui.widget()), (std::vector<int>{0, 0, kEditorWidth, kEditorHeight}));
      EXPECT_TRUE(Viewable(ui.widget()));
      EXPECT_EQ(host_.events,
                (std::vector<HostEvent>{{HostEvent::kResize, kEditorWidth, kEditorHeight}}));
      EXPECT_TRUE(IdleUntilShown(ui, kDefaults)) << plugin.uri;
    }
    EXPECT_TRUE(Children(parent_).empty()) << plugin.uri;
  }
  // Nothing stays open: the window's connection to the server is closed too.
  const int before = OpenDescriptors();
  {
    UiInstance ui(host_, kGrittboxLv2Uri, features_.data());
    ASSERT_NE(ui.handle(), nullptr);
    EXPECT_GT(OpenDescriptors(), before);
    EXPECT_TRUE(IdleUntilShown(ui, kDefaults));
  }
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(Children(parent_).empty());
}

TEST_F(Lv2Ui, AKnobDragWritesItsPortBetweenTouchGrabbedAndReleased) {
  UiInstance ui(host_, kGrittboxLv2Uri, features_.data());
  ASSERT_NE(ui.handle(), nullptr);
  ASSERT_TRUE(IdleUntilShown(ui, kDefaults));
  host_.events.clear();
  const IBounds knob = reference_.Knob(Grittbox::kRate);
  const int x = (knob.left + knob.right) / 2;
  const int y = (knob.top + knob.bottom) / 2;

  // Up by 56 pixels in steps: a quarter of the range.
  Drag(ui.widget(), x, y, -56, 8, [&] {
    XSync(display_, False);
    ui.Idle();
  });
  ASSERT_TRUE(IdleUntil(ui, [&] { return host_.Count(HostEvent::kRelease) == 1; }));

  const std::vector<HostEvent>& events = host_.events;
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (HostEvent{HostEvent::kGrab, Lv2ControlPort(Grittbox::kRate), 0.0f}));
  EXPECT_EQ(events.back(), (HostEvent{HostEvent::kRelease, Lv2ControlPort(Grittbox::kRate), 0.0f}));
  float last = 50.0f;
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    ASSERT_EQ(events[i].kind, HostEvent::kWrite) << i;
    EXPECT_EQ(events[i].port, Lv2ControlPort(Grittbox::kRate)) << i;
    EXPECT_GT(events[i].value, last) << i;  // plain values, rising with the drag
    last = events[i].value;
  }
  EXPECT_FLOAT_EQ(last, 75.0f);
  // The knob shows where it was left.
  EXPECT_TRUE(IdleUntilShown(ui, {50, 75, 50, 50, 50}));
}

TEST_F(Lv2Ui, PortEventsMoveTheKnobsAndIdleKeepsThemPainted) {
  UiInstance ui(host_, kGrittboxLv2MonoUri, features_.data());
  ASSERT_NE(ui.handle(), nullptr);
  ASSERT_TRUE(IdleUntilShown(ui, kDefaults));
  host_.events.clear();

  // The host's values, as plain floats; out of range is held like VST 2.4's.
  ui.PortEvent(Lv2ControlPort(Grittbox::kRate), 90.0f);
  ui.PortEvent(Lv2ControlPort(Grittbox::kMix), 150.0f);
  ui.PortEvent(Lv2ControlPort(Grittbox::kClip), -5.0f);
  const std::vector<double> shown = {0, 90, 50, 50, 100};
  PIX_SysBitmap* canvas = reference_.PaintPercent(shown);
  const IBounds rate = reference_.Knob(Grittbox::kRate);
  EXPECT_GT(DifferingPixels(ui.widget(), rate, canvas), 0) << "painted before any idle";
  EXPECT_TRUE(IdleUntilShown(ui, shown));

  // What the UI cannot take changes nothing: other formats and sizes, no
  // buffer, audio and unknown ports, NaN.
  const float value = 10.0f;
  ui.RawPortEvent(Lv2ControlPort(Grittbox::kRate), sizeof value, 1, &value);
  ui.RawPortEvent(Lv2ControlPort(Grittbox::kRate), 8, 0, &value);
  ui.RawPortEvent(Lv2ControlPort(Grittbox::kRate), sizeof value, 0, nullptr);
  ui.PortEvent(kLv2Plugins[1].FirstInputPort(), value);
  ui.PortEvent(kLv2Plugins[1].FirstOutputPort(), value);
  ui.PortEvent(99, value);
  ui.PortEvent(Lv2ControlPort(Grittbox::kFuzz), std::numeric_limits<float>::quiet_NaN());
  for (int i = 0; i < 5; ++i) {
    ui.Idle();
    Pause(10);
  }
  EXPECT_TRUE(Shows(ui.widget(), kWholeEditor, reference_.PaintPercent(shown)));

  // Covered by another window and uncovered, it is painted again by idle.
  const Window cover =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 30, 50, 400, 140, 0, 0, 0xFF00FF);
  XMapWindow(display_, cover);
  XSync(display_, False);
  XDestroyWindow(display_, cover);
  XSync(display_, False);
  EXPECT_TRUE(IdleUntilShown(ui, shown));
  // The UI tells the host only what the user does.
  EXPECT_TRUE(host_.events.empty());
}

TEST_F(Lv2Ui, RefusesWhatItCannotShowAndLeavesNothingOpen) {
  {  // one UI first, so that what the library keeps for the process is made
    UiInstance ui(host_, kGrittboxLv2Uri, features_.data());
    ASSERT_NE(ui.handle(), nullptr);
  }
  const int before = OpenDescriptors();
  const LV2_Feature nullParent{LV2_UI__parent, nullptr};
  const LV2_Feature unknownParent{LV2_UI__parent, WindowPointer(parent_ + 0xFFFF)};
  const LV2_Feature* noParent[] = {&touchFeature_, &resizeFeature_, nullptr};
  const LV2_Feature* withNullParent[] = {&nullParent, nullptr};
  const LV2_Feature* withUnknownParent[] = {&unknownParent, nullptr};
  const LV2UI_Descriptor* descriptor = Lv2Library::Ui().UiDescriptor(0);
  ASSERT_NE(descriptor, nullptr);
  const std::string bundle = Lv2BundleFolder();
  LV2UI_Widget widget = nullptr;
  const struct {
    const char* what;
    const char* pluginUri;
    LV2UI_Write_Function write;
    LV2UI_Widget* widget;
    const LV2_Feature* const* features;
  } cases[] = {
      {"null features", kGrittboxLv2Uri, &UiHost::Write, &widget, nullptr},
      {"no parent", kGrittboxLv2Uri, &UiHost::Write, &widget, noParent},
      {"null parent", kGrittboxLv2Uri, &UiHost::Write, &widget, withNullParent},
      {"unknown parent", kGrittboxLv2Uri, &UiHost::Write, &widget, withUnknownParent},
      {"another plug-in", "urn:example:other", &UiHost::Write, &widget, features_.data()},
      {"no plug-in", nullptr, &UiHost::Write, &widget, features_.data()},
      {"no write function", kGrittboxLv2Uri, nullptr, &widget, features_.data()},
      {"no widget", kGrittboxLv2Uri, &UiHost::Write, nullptr, features_.data()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(descriptor->instantiate(descriptor, c.pluginUri, bundle.c_str(), c.write, &host_,
                                      c.widget, c.features),
              nullptr)
        << c.what;
  }
  {
    DisplayVariable restore;
    unsetenv("DISPLAY");
    EXPECT_EQ(descriptor->instantiate(descriptor, kGrittboxLv2Uri, bundle.c_str(), &UiHost::Write,
                                      &host_, &widget, features_.data()),
              nullptr)
        << "no display";
  }
  EXPECT_TRUE(Children(parent_).empty());
  EXPECT_TRUE(host_.Count(HostEvent::kWrite) + host_.Count(HostEvent::kBadWrite) == 0);
  EXPECT_EQ(OpenDescriptors(), before);
}
}  // namespace
