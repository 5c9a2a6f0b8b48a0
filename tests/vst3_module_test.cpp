// The VST 3 bundle as a host finds it: the module's entries, the factory's
// description of Grittbox, the class id that never changes, and instances
// made and refused by the factory.
#include <gtest/gtest.h>

#include <string>

#include "tests/vst3_host.h"

using namespace host3;

namespace {
// Chosen once for ever: hosts keep it in projects and caches.
constexpr const char* kComponentCidText = "B6A1DEFDFC5841158DF027C1ED85EEFC";

// The text form of an id: its four words in order, as hosts write it.
std::string IdText(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
#if defined(_WIN32)
  // The first eight bytes are a little-endian GUID head.
  const unsigned char order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  const unsigned char order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  std::string text;
  char hex[3];
  for (unsigned char i : order) {
    std::snprintf(hex, sizeof hex, "%02X", b[i]);
    text += hex;
  }
  return text;
}

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += *text < 0x80 ? char(*text) : '?';
  return out;
}

class Vst3Factory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
    factory_ = Vst3Module::Instance().Factory();
    ASSERT_NE(factory_, nullptr);
  }
  void TearDown() override {
    if (factory_ != nullptr) Release(factory_);
  }
  void* factory_ = nullptr;
};
}  // namespace

TEST(Vst3Ids, DerivedBytesMatchThePublishedOnesForThisSystem) {
  // IPlugView's bytes as published for each system.
#if defined(_WIN32)
  const unsigned char expected[16] = {0x07, 0x25, 0xC3, 0x5B, 0x60, 0xD0, 0xEA, 0x49,
                                      0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29};
#else
  const unsigned char expected[16] = {0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA,
                                      0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29};
#endif
  EXPECT_TRUE(kIPlugView.Is(expected));
  EXPECT_EQ(IdText(kIPlugView.Ptr()), "5BC32507D06049EAA6151B522B755B29");
}

TEST(Vst3ModuleEntries, AreExportedAndEnterWithoutADisplay) {
  ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
  EXPECT_TRUE(Vst3Module::Instance().Entered());
  EXPECT_NE(Vst3Module::Instance().Symbol("GetPluginFactory"), nullptr);
#if defined(_WIN32)
  EXPECT_NE(Vst3Module::Instance().Symbol("InitDll"), nullptr);
  EXPECT_NE(Vst3Module::Instance().Symbol("ExitDll"), nullptr);
#else
  EXPECT_NE(Vst3Module::Instance().Symbol("ModuleEntry"), nullptr);
  EXPECT_NE(Vst3Module::Instance().Symbol("ModuleExit"), nullptr);
  // Another format's entry does not belong in this module.
  EXPECT_EQ(Vst3Module::Instance().Symbol("VSTPluginMain"), nullptr);
#endif
}

TEST_F(Vst3Factory, DescribesTarnfieldAudioAndItsOneClass) {
  FactoryInfo info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(Invoke<tresult(FactoryInfo*)>(factory_, slot::kGetFactoryInfo, &info), kOk);
  EXPECT_STREQ(info.vendor, "Tarnfield Audio, LLC");
  EXPECT_STREQ(info.url, "https://www.tarnfield-audio.com/");
  EXPECT_STREQ(info.email, "");
  EXPECT_EQ(info.flags, kUnicodeFactory);
  EXPECT_EQ(Invoke<int32_t()>(factory_, slot::kCountClasses), 1);

  ClassInfo one;
  std::memset(&one, 0x55, sizeof one);
  ASSERT_EQ(Invoke<tresult(int32_t, ClassInfo*)>(factory_, slot::kGetClassInfo, 0, &one), kOk);
  EXPECT_EQ(IdText(one.cid), kComponentCidText);
  EXPECT_EQ(one.cardinality, kManyInstances);
  EXPECT_STREQ(one.category, "Audio Module Class");
  EXPECT_STREQ(one.name, "Grittbox");
  // Fields are padded with zeros, not left as they were.
  EXPECT_EQ(one.name[63], 0);

  void* factory2 = Query(factory_, kIPluginFactory2);
  ASSERT_NE(factory2, nullptr);
  ClassInfo2 two;
  ASSERT_EQ(Invoke<tresult(int32_t, ClassInfo2*)>(factory2, slot::kGetClassInfo2, 0, &two), kOk);
  EXPECT_EQ(IdText(two.cid), kComponentCidText);
  EXPECT_STREQ(two.category, "Audio Module Class");
  EXPECT_STREQ(two.name, "Grittbox");
  EXPECT_EQ(two.classFlags, 0u);
  EXPECT_STREQ(two.subCategories, "Fx|Distortion");
  EXPECT_STREQ(two.vendor, "Tarnfield Audio, LLC");
  EXPECT_STREQ(two.version, "1.0.0");
  EXPECT_EQ(std::string(two.sdkVersion).rfind("VST 3", 0), 0u) << two.sdkVersion;
  Release(factory2);

  void* factory3 = Query(factory_, kIPluginFactory3);
  ASSERT_NE(factory3, nullptr);
  ClassInfoW wide;
  ASSERT_EQ(Invoke<tresult(int32_t, ClassInfoW*)>(factory3, slot::kGetClassInfoUnicode, 0, &wide),
            kOk);
  EXPECT_EQ(IdText(wide.cid), kComponentCidText);
  EXPECT_EQ(Narrow(wide.name), "Grittbox");
  EXPECT_EQ(Narrow(wide.vendor), "Tarnfield Audio, LLC");
  EXPECT_EQ(Narrow(wide.version), "1.0.0");
  EXPECT_STREQ(wide.subCategories, "Fx|Distortion");
  // A host context is taken and given back when the host lets go.
  HostContext context;
  EXPECT_EQ(Invoke<tresult(void*)>(factory3, slot::kSetHostContext, context.Unknown()), kOk);
  EXPECT_EQ(context.References(), 2u);
  EXPECT_EQ(Invoke<tresult(void*)>(factory3, slot::kSetHostContext, nullptr), kOk);
  EXPECT_EQ(context.References(), 1u);
  Release(factory3);

  // Every class index but 0 is refused, and so is a missing record.
  EXPECT_NE(Invoke<tresult(int32_t, ClassInfo*)>(factory_, slot::kGetClassInfo, 1, &one), kOk);
  EXPECT_NE(Invoke<tresult(int32_t, ClassInfo*)>(factory_, slot::kGetClassInfo, -1, &one), kOk);
  EXPECT_NE(Invoke<tresult(int32_t, ClassInfo*)>(factory_, slot::kGetClassInfo, 0, nullptr), kOk);
  EXPECT_NE(Invoke<tresult(FactoryInfo*)>(factory_, slot::kGetFactoryInfo, nullptr), kOk);
}

TEST_F(Vst3Factory, AnswersItsOwnInterfacesAndCountsEachHandOut) {
  for (const Iid& iid : {kFUnknown, kIPluginFactory, kIPluginFactory2, kIPluginFactory3}) {
    void* same = Query(factory_, iid);
    EXPECT_EQ(same, factory_);  // one table answers the whole chain
    if (same != nullptr) Release(same);
  }
  EXPECT_EQ(Query(factory_, kIComponent), nullptr);
  void* out = &out;
  EXPECT_EQ(Invoke<tresult(const char*, void**)>(factory_, slot::kQueryInterface,
                                                 kIEditController.Ptr(), &out),
            kNoInterface);
  EXPECT_EQ(out, nullptr);

  // Each GetPluginFactory hands out one more reference; each release takes one.
  void* again = Vst3Module::Instance().Factory();
  EXPECT_EQ(again, factory_);
  const uint32_t held = AddRef(factory_);
  EXPECT_EQ(Release(factory_), held - 1);
  EXPECT_EQ(Release(again), held - 2);
}

TEST_F(Vst3Factory, MakesInstancesOfItsClassForAnyOfItsInterfacesAndNothingElse) {
  static constexpr Iid kCid = IidOf(0xB6A1DEFD, 0xFC584115, 0x8DF027C1, 0xED85EEFC);
  auto create = [&](const Iid& cid, const Iid& iid) {
    void* obj = &obj;
    const tresult result = Invoke<tresult(const char*, const char*, void**)>(
        factory_, slot::kCreateInstance, cid.Ptr(), iid.Ptr(), &obj);
    EXPECT_EQ(result == kOk, obj != nullptr);
    return obj;
  };
  for (const Iid& iid : {kFUnknown, kIComponent, kIAudioProcessor, kIEditController}) {
    void* obj = create(kCid, iid);
    ASSERT_NE(obj, nullptr);
    void* unknown = Query(obj, kFUnknown);
    void* component = Query(obj, kIComponent);
    EXPECT_EQ(unknown, component);  // FUnknown is the component's pointer
    Release(unknown);
    Release(component);
    EXPECT_EQ(Release(obj), 0u);
  }
  // Another class, or an interface the class lacks: null and kNoInterface.
  EXPECT_EQ(create(IidOf(0xB6A1DEFD, 0xFC584115, 0x8DF027C1, 0xED85EEFD), kIComponent), nullptr);
  EXPECT_EQ(create(kCid, kIPlugView), nullptr);
  EXPECT_EQ(create(kIComponent, kIComponent), nullptr);
}
