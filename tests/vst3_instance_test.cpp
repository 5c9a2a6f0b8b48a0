// One VST 3 instance as a host holds it: the interfaces it answers and
// refuses, one count behind all of them, and the call sequence, whose calls
// out of order are refused.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/vst3_host.h"

using namespace host3;

namespace {
// The class id of the instance under test; CreateComponent asks the factory for exactly this
// class.
constexpr Iid kComponentCid = IidOf(0xB6A1DEFD, 0xFC584115, 0x8DF027C1, 0xED85EEFC);

// A bare instance from the factory, not initialized.
void* CreateComponent() {
  // The factory comes back with a reference the caller owns, which is given back once the instance
  // has been asked for.
  void* factory = Vst3Module::Instance().Factory();
  if (factory == nullptr) return nullptr;
  void* component = nullptr;
  // The result code is not checked: component starts null, and callers assert on the pointer
  // instead.
  Invoke<tresult(const char*, const char*, void**)>(
      factory, slot::kCreateInstance, kComponentCid.Ptr(), kIComponent.Ptr(), &component);
  Release(factory);
  return component;
}
}  // namespace

TEST(Vst3Instance, AnswersEveryInterfaceItHasFromEveryPointerAndRefusesTheRest) {
  Vst3Plugin plugin;
  ASSERT_TRUE(plugin.Ok());
  // Order matters: index 0 is FUnknown, 1 is IPluginBase and 7 is the random-state interface, and
  // later lines pick these out by position.
  const std::vector<Iid> answered = {kFUnknown,
                                     kIPluginBase,
                                     kIComponent,
                                     kIAudioProcessor,
                                     kIEditController,
                                     kIEditController2,
                                     kIProcessContextRequirements,
                                     kGrittboxRandomState};
  // The last id is built from arbitrary words, so one refusal is checked for an id no interface
  // has.
  const std::vector<Iid> refused = {
      kIConnectionPoint, kIUnitInfo, kIMidiMapping,    kIEditControllerHostEditing,
      kIPlugView,        kIBStream,  IidOf(1, 2, 3, 4)};
  std::vector<void*> pointers;
  for (const Iid& iid : answered) {
    void* p = Query(plugin.component, iid);
    ASSERT_NE(p, nullptr);
    pointers.push_back(p);
  }
  // Every pointer answers the same ids with the same pointers; FUnknown and
  // IPluginBase are the component's.
  EXPECT_EQ(pointers[0], plugin.component);
  EXPECT_EQ(pointers[1], plugin.component);
  // Each of the eight pointers is asked for every id, so a table that answers differently from the
  // first answers shows up as a mismatch.
  for (void* from : pointers) {
    for (size_t i = 0; i < answered.size(); ++i) {
      void* again = Query(from, answered[i]);
      EXPECT_EQ(again, pointers[i]) << "interface " << i;
      if (again != nullptr) Release(again);
    }
    for (const Iid& iid : refused) {
      // out starts pointing at itself, a non-null value, so the check below proves the refusal
      // wrote null rather than leaving it untouched.
      void* out = &out;
      EXPECT_EQ(Invoke<tresult(const char*, void**)>(from, slot::kQueryInterface, iid.Ptr(), &out),
                kNoInterface);
      EXPECT_EQ(out, nullptr);
    }
  }
  // One count: a reference taken through one interface shows in every other.
  const uint32_t before = AddRef(plugin.controller);
  EXPECT_EQ(AddRef(plugin.processor), before + 1);
  EXPECT_EQ(Release(pointers[7]), before);
  // One reference from the two AddRefs is still held; releasing it through the component balances
  // it, which works only because the count is shared. Each queried pointer then gives back its own
  // reference.
  Release(plugin.component);
  for (void* p : pointers) Release(p);
  // A single object: no separate controller class, no connection needed.
  char cid[16] = {};
  EXPECT_NE(Invoke<tresult(char*)>(plugin.component, slot::kGetControllerClassId, cid), kOk);
  // Teardown (the fixture's) checks the count reaches 0.
}

TEST(Vst3Instance, CallsOutOfOrderAreRefusedAndLeaveItWorking) {
  void* component = CreateComponent();
  ASSERT_NE(component, nullptr);
  void* processor = Query(component, kIAudioProcessor);
  ASSERT_NE(processor, nullptr);
  // 64 samples per channel matches numSamples and the 64-sample block set up later; the same bus
  // serves as both input and output.
  float left[64] = {}, right[64] = {};
  float* channels[] = {left, right};
  AudioBusBuffers bus{2, 0, channels};
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 64;
  data.numInputs = data.numOutputs = 1;
  data.inputs = data.outputs = &bus;
  auto process = [&] { return Invoke<tresult(ProcessData*)>(processor, slot::kProcess, &data); };
  auto setActive = [&](uint8_t on) {
    return Invoke<tresult(uint8_t)>(component, slot::kSetActive, on);
  };
  // One valid set-up, used first to check refusals before initialize and later to set up for real.
  ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};

  // Before initialize: terminate, activation, set-up and processing are refused.
  EXPECT_NE(Invoke<tresult()>(component, slot::kTerminate), kOk);
  EXPECT_NE(setActive(1), kOk);
  EXPECT_NE(Invoke<tresult(ProcessSetup*)>(processor, slot::kSetupProcessing, &setup), kOk);
  // A marker sample: if a refused call processed the buffer in place, this value would change.
  left[0] = 0.5f;
  EXPECT_NE(process(), kOk);
  EXPECT_EQ(left[0], 0.5f) << "a refused process call wrote audio";

  HostContext context;
  // From here the instance holds the context, which the checks after the terminates count.
  ASSERT_EQ(Invoke<tresult(void*)>(component, slot::kInitialize, context.Unknown()), kOk);
  EXPECT_NE(process(), kOk) << "process before setActive";
  // Starting processing needs an active instance, but stopping processing and deactivating are
  // accepted on an instance that was never started.
  EXPECT_NE(Invoke<tresult(uint8_t)>(processor, slot::kSetProcessing, 1), kOk);
  // Ardour's scanner stops a never-started instance: that is fine.
  EXPECT_EQ(Invoke<tresult(uint8_t)>(processor, slot::kSetProcessing, 0), kOk);
  EXPECT_EQ(setActive(0), kOk);
  // Set-up values out of range are refused.
  for (ProcessSetup bad :
       {ProcessSetup{kRealtime, 7, 64, 48000.0}, ProcessSetup{kRealtime, kSample32, 0, 48000.0},
        ProcessSetup{kRealtime, kSample32, 64, 0.0},
        ProcessSetup{kRealtime, kSample32, 64, std::numeric_limits<double>::quiet_NaN()}}) {
    // Each bad set-up has one value out of range (sample size 7, block size 0, rate 0, rate NaN),
    // so each refusal is checked on its own.
    EXPECT_NE(Invoke<tresult(ProcessSetup*)>(processor, slot::kSetupProcessing, &bad), kOk);
  }
  EXPECT_NE(Invoke<tresult(ProcessSetup*)>(processor, slot::kSetupProcessing, nullptr), kOk);
  // A valid set-up must still be accepted after the null and bad ones, so those refusals must not
  // leave state behind.
  ASSERT_EQ(Invoke<tresult(ProcessSetup*)>(processor, slot::kSetupProcessing, &setup), kOk);
  ASSERT_EQ(setActive(1), kOk);
  EXPECT_NE(setActive(1), kOk) << "setActive twice";
  // While active the set-up and the arrangements stay as they are.
  EXPECT_NE(Invoke<tresult(ProcessSetup*)>(processor, slot::kSetupProcessing, &setup), kOk);
  Arrangement mono = kMono;
  EXPECT_NE(Invoke<tresult(Arrangement*, int32_t, Arrangement*, int32_t)>(
                processor, slot::kSetBusArrangements, &mono, 1, &mono, 1),
            kOk);
  EXPECT_NE(Invoke<tresult(ProcessData*)>(processor, slot::kProcess, nullptr), kOk);
  // A sample size other than the one set up is refused per call; restoring it lets the next
  // process call succeed.
  data.symbolicSampleSize = 9;
  EXPECT_NE(process(), kOk);
  data.symbolicSampleSize = kSample32;
  // The order that works: initialize, set up, setActive(1), setProcessing(1), process, then
  // setProcessing(0) and setActive(0).
  ASSERT_EQ(Invoke<tresult(uint8_t)>(processor, slot::kSetProcessing, 1), kOk);
  EXPECT_EQ(process(), kOk);
  EXPECT_EQ(Invoke<tresult(uint8_t)>(processor, slot::kSetProcessing, 0), kOk);
  EXPECT_EQ(setActive(0), kOk);
  EXPECT_NE(process(), kOk) << "process after setActive(false)";

  // Two initializes (component and controller) need two terminates; a third is refused.
  void* controller = Query(component, kIEditController);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Invoke<tresult(void*)>(controller, slot::kInitialize, context.Unknown()), kOk);
  EXPECT_EQ(Invoke<tresult()>(controller, slot::kTerminate), kOk);
  // 2 is the test's own reference plus the one the instance holds while the component's initialize
  // is still open.
  EXPECT_EQ(context.References(), 2u) << "let go of the context before the last terminate";
  EXPECT_EQ(Invoke<tresult()>(component, slot::kTerminate), kOk);
  // The last terminate gave the context back, leaving only the test's reference.
  EXPECT_EQ(context.References(), 1u);
  // With both initializes balanced, a further terminate is refused.
  EXPECT_NE(Invoke<tresult()>(component, slot::kTerminate), kOk);
  EXPECT_NE(setActive(1), kOk) << "activation after terminate";
  Release(controller);
  Release(processor);
  // 0 shows these three references were the only ones left and the instance freed itself.
  EXPECT_EQ(Release(component), 0u);
}

TEST(Vst3Instance, AHostThatNeverTerminatesStillGetsEverythingBack) {
  void* component = CreateComponent();
  ASSERT_NE(component, nullptr);
  HostContext context;
  HostHandler handler;
  ASSERT_EQ(Invoke<tresult(void*)>(component, slot::kInitialize, context.Unknown()), kOk);
  void* controller = Query(component, kIEditController);
  ASSERT_NE(controller, nullptr);
  // A count of 2 is the test's own reference plus the one the instance took.
  EXPECT_EQ(Invoke<tresult(void*)>(controller, slot::kSetComponentHandler, handler.Handler()), kOk);
  EXPECT_EQ(handler.References(), 2u);
  void* view = Invoke<void*(const char*)>(controller, slot::kCreateView, "editor");
  ASSERT_NE(view, nullptr);
  // Only the component reference and the view remain, and terminate is never called.
  Release(controller);
  // The view keeps the instance alive; the last release frees both.
  EXPECT_EQ(Release(component), 1u);
  EXPECT_EQ(Release(view), 0u);
  // Freeing the instance gave back the context and the handler even though terminate was never
  // called.
  EXPECT_EQ(context.References(), 1u);
  EXPECT_EQ(handler.References(), 1u);
}

TEST(Vst3Instance, ViewsOnlyForTheEditorNameAndOnlyOnceInitialized) {
  void* component = CreateComponent();
  ASSERT_NE(component, nullptr);
  void* controller = Query(component, kIEditController);
  ASSERT_NE(controller, nullptr);
  // Before initialize no view is made, even for the right name.
  EXPECT_EQ(Invoke<void*(const char*)>(controller, slot::kCreateView, "editor"), nullptr);
  HostContext context;
  ASSERT_EQ(Invoke<tresult(void*)>(controller, slot::kInitialize, context.Unknown()), kOk);
  // The name must match exactly: empty, a different case, a longer name and null are all refused.
  for (const char* name : {"", "Editor", "editor2", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(Invoke<void*(const char*)>(controller, slot::kCreateView, name), nullptr) << name;
  }
  void* view = Invoke<void*(const char*)>(controller, slot::kCreateView, "editor");
  ASSERT_NE(view, nullptr);
  // A view is its own object: its FUnknown is the view pointer, and it does not answer the
  // controller's ids.
  void* unknown = Query(view, kFUnknown);
  EXPECT_EQ(unknown, view);
  void* scale = Query(view, kIPlugViewContentScaleSupport);
  EXPECT_NE(scale, nullptr);
  EXPECT_EQ(Query(view, kIEditController), nullptr);
  Release(unknown);
  Release(scale);
  // 0 shows the two queried references were given back and the view freed; the component and
  // controller references still keep the instance.
  EXPECT_EQ(Release(view), 0u);
  // Knob mode: our knobs follow vertical drags.
  void* controller2 = Query(component, kIEditController2);
  ASSERT_NE(controller2, nullptr);
  // Only kLinearMode is accepted; mode 0 is refused, and so are requests to open help or the about
  // box.
  EXPECT_EQ(Invoke<tresult(int32_t)>(controller2, slot::kSetKnobMode, kLinearMode), kOk);
  EXPECT_NE(Invoke<tresult(int32_t)>(controller2, slot::kSetKnobMode, 0), kOk);
  EXPECT_NE(Invoke<tresult(uint8_t)>(controller2, slot::kOpenHelp, 1), kOk);
  EXPECT_NE(Invoke<tresult(uint8_t)>(controller2, slot::kOpenAboutBox, 1), kOk);
  Release(controller2);
  // This terminate balances the controller's initialize, after which the last release frees the
  // instance.
  EXPECT_EQ(Invoke<tresult()>(controller, slot::kTerminate), kOk);
  Release(controller);
  EXPECT_EQ(Release(component), 0u);
}
