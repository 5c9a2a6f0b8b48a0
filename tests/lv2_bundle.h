#pragma once
// The built LV2 bundle, loaded as an LV2 host loads it: the plug-in library
// through lv2_descriptor and the UI library through lv2ui_descriptor, from
// lv2-bundles/Grittbox.lv2/ beside the test program's folder.
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lv2/lv2_port_layout.h"
#include "lv2/lv2_random_state.h"
#include "platform/shared_library.h"

inline std::string Lv2BundleFolder() {
  return ExecutableDirectory() + "../lv2-bundles/" + kGrittboxLv2BundleName + "/";
}

// One of the bundle's libraries, loaded once per test program.
class Lv2Library {
 public:
  static Lv2Library& Dsp() {
    static Lv2Library library(kGrittboxLv2DspBinary);
    return library;
  }
  static Lv2Library& Ui() {
    static Lv2Library library(kGrittboxLv2UiBinary);
    return library;
  }
  bool IsOpen() const { return library_.IsOpen(); }
  const std::string& Error() const { return library_.Error(); }
  void* Symbol(const char* name) const { return library_.Symbol(name); }

  // The plug-in library's descriptor at index, or null.
  const LV2_Descriptor* Descriptor(uint32_t index) const {
    auto entry = reinterpret_cast<LV2_Descriptor_Function>(Symbol("lv2_descriptor"));
    return entry != nullptr ? entry(index) : nullptr;
  }
  // The UI library's descriptor at index, or null.
  const LV2UI_Descriptor* UiDescriptor(uint32_t index) const {
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(Symbol("lv2ui_descriptor"));
    return entry != nullptr ? entry(index) : nullptr;
  }

 private:
  explicit Lv2Library(const char* file) { library_.Open(Lv2BundleFolder() + file); }
  SharedLibrary library_;
};

// One plug-in instance with buffers of its own on every port, as a host
// connects them: the controls at their defaults, audio of blockFrames frames.
class Lv2Instance {
 public:
  Lv2Instance(int pluginIndex, int blockFrames, const LV2_Feature* const* features = kNoFeatures,
              double sampleRate = 44100.0)
      : descriptor_(Lv2Library::Dsp().Descriptor(static_cast<uint32_t>(pluginIndex))),
        layout_(kLv2Plugins[pluginIndex]) {
    if (descriptor_ == nullptr) return;
    handle_ =
        descriptor_->instantiate(descriptor_, sampleRate, Lv2BundleFolder().c_str(), features);
    if (handle_ == nullptr) return;
    for (int i = 0; i < kGrittboxParamCount; ++i) controls_[i] = 50.0f;
    for (int c = 0; c < layout_.channels; ++c) {
      inputs_[c].assign(static_cast<size_t>(blockFrames), 0.0f);
      outputs_[c].assign(static_cast<size_t>(blockFrames), 0.0f);
    }
    ConnectAll();
  }
  ~Lv2Instance() {
    if (handle_ != nullptr) descriptor_->cleanup(handle_);
  }
  Lv2Instance(const Lv2Instance&) = delete;
  Lv2Instance& operator=(const Lv2Instance&) = delete;

  LV2_Handle handle() const { return handle_; }
  const LV2_Descriptor* descriptor() const { return descriptor_; }
  const Lv2PluginLayout& layout() const { return layout_; }
  int channels() const { return layout_.channels; }

  void ConnectAll() {
    for (int i = 0; i < kGrittboxParamCount; ++i) {
      Connect(Lv2ControlPort(i), &controls_[i]);
    }
    for (int c = 0; c < layout_.channels; ++c) {
      Connect(layout_.FirstInputPort() + c, inputs_[c].data());
      Connect(layout_.FirstOutputPort() + c, outputs_[c].data());
    }
  }
  void Connect(uint32_t port, void* data) { descriptor_->connect_port(handle_, port, data); }
  void Activate() { descriptor_->activate(handle_); }
  void Deactivate() { descriptor_->deactivate(handle_); }
  void Run(uint32_t frames) { descriptor_->run(handle_, frames); }

  // Plain control values (percent), in parameter order.
  void SetControls(const std::vector<float>& percent) {
    for (size_t i = 0; i < percent.size() && i < kGrittboxParamCount; ++i) {
      controls_[i] = percent[i];
    }
  }
  float& Control(int param) { return controls_[param]; }
  // The port buffers keep their place (the plug-in holds their addresses):
  // samples are copied in, from the first frame on.
  void SetInput(int channel, const std::vector<float>& samples, size_t from = 0) {
    std::vector<float>& buffer = inputs_[channel];
    const size_t count = std::min(buffer.size(), samples.size() - std::min(from, samples.size()));
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(from), count, buffer.begin());
  }
  void FillInput(int channel, float value) {
    std::fill(inputs_[channel].begin(), inputs_[channel].end(), value);
  }
  void FillOutput(int channel, float value) {
    std::fill(outputs_[channel].begin(), outputs_[channel].end(), value);
  }
  const std::vector<float>& Input(int channel) const { return inputs_[channel]; }
  const std::vector<float>& Output(int channel) const { return outputs_[channel]; }

  // Restarts the library's noise sequence through our extension.
  bool SeedNoise(uint32_t state) const {
    const auto* extension = static_cast<const GrittboxLv2RandomState*>(
        descriptor_->extension_data(GRITTBOX_LV2_RANDOM_STATE_URI));
    return extension != nullptr && extension->set(handle_, state);
  }

  static constexpr const LV2_Feature* kNoFeatures[] = {nullptr};

 private:
  const LV2_Descriptor* descriptor_ = nullptr;
  const Lv2PluginLayout& layout_;
  LV2_Handle handle_ = nullptr;
  float controls_[kGrittboxParamCount] = {};
  std::vector<float> inputs_[kLv2MaxChannels];
  std::vector<float> outputs_[kLv2MaxChannels];
};
