// The bundle's module and factory, loaded and called the way a DAW does: dlopen, the entry points,
// the factory's records, the compatibility class and the factory's reference counting.
#include "platform/vst3sdk/StringConvert.h"
#include "tools/FactoryInspector.h"
#include "tools/Vst3Module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

// Path of the built bundle, given to the test at build time; the fixture loads it and the raw
// tests look inside it for the module.
const std::string kBundle = CORVEL_BUNDLE_PATH;
// Class IDs written as the 32 hex digits that DescribeFactory puts in cidText, so they compare as
// strings.
const std::string kAudioModuleClassId = "F2AEE70D00DE4F4E4F5652414F563530";
const std::string kCompatibilityClassId = "F2AEE70F00DE4F4F4F5652414F563530";

// Each test loads the module afresh. A failed ASSERT in SetUp ends the test before its body runs,
// so the bodies may use mModule without checking it.
class BundleFactory : public testing::Test
{
protected:
  void SetUp() override
  {
    std::string error;
    // Returns null on failure and leaves the reason in error, which the assertion prints.
    mModule = corvelhost::Vst3Module::Load(kBundle, error);
    ASSERT_TRUE(mModule) << error;
  }
  std::unique_ptr<corvelhost::Vst3Module> mModule;
};

TEST_F(BundleFactory, FactoryInformation)
{
  vst3::PFactoryInfo info{};
  ASSERT_EQ(mModule->Factory()->getFactoryInfo(&info), vst3::kResultOk);
  EXPECT_STREQ(info.vendor, "Orvanta");
  EXPECT_STREQ(info.url, CORVEL_EXPECTED_VENDOR_URL);
  EXPECT_STREQ(info.email, CORVEL_EXPECTED_VENDOR_EMAIL);
  // Compared with EXPECT_EQ, not as a mask: kUnicode must be set and no other flag may be.
  EXPECT_EQ(info.flags, vst3::PFactoryInfo::kUnicode);
}

TEST_F(BundleFactory, ListsTheAudioModuleClassThenTheCompatibilityClass)
{
  corvelhost::FactoryDescription factory;
  std::string error;
  ASSERT_TRUE(corvelhost::DescribeFactory(mModule->Factory(), factory, error)) << error;
  ASSERT_EQ(factory.classes.size(), 2u);

  const char* categories[2] = {"Audio Module Class", "Plugin Compatibility Class"};
  const std::string ids[2] = {kAudioModuleClassId, kCompatibilityClassId};
  for (int i = 0; i < 2; ++i)
  {
    const corvelhost::ClassDescription& desc = factory.classes[i];
    EXPECT_EQ(desc.recordKind, 3) << "answered through the Unicode record";
    EXPECT_EQ(desc.category, categories[i]);
    EXPECT_EQ(desc.cidText, ids[i]);
    EXPECT_EQ(desc.name, "CorvelV2");
    EXPECT_EQ(desc.subCategories, "Fx|EQ");
    EXPECT_EQ(desc.version, "2.3.12");
    EXPECT_EQ(desc.sdkVersion, "VST 3.7.11");
    EXPECT_EQ(desc.classFlags, vst3::kSimpleModeSupported);
    EXPECT_EQ(desc.cardinality, vst3::PClassInfo::kManyInstances);
  }

  // The older record kinds carry the same facts, and the class vendor is empty.
  void* obj = nullptr;
  // queryInterface adds a reference to the factory; the release at the end of the test balances
  // it.
  ASSERT_EQ(mModule->Factory()->queryInterface(vst3::IPluginFactory2::kIid.bytes, &obj), vst3::kResultOk);
  auto* factory2 = static_cast<vst3::IPluginFactory2*>(obj);
  vst3::PClassInfo2 info2{};
  ASSERT_EQ(factory2->getClassInfo2(0, &info2), vst3::kResultOk);
  EXPECT_STREQ(info2.vendor, "");
  EXPECT_STREQ(info2.category, "Audio Module Class");
  vst3::PClassInfo info1{};
  // IPluginFactory2 still answers the base call, so the second record is read here in its oldest
  // form.
  ASSERT_EQ(factory2->getClassInfo(1, &info1), vst3::kResultOk);
  EXPECT_STREQ(info1.category, "Plugin Compatibility Class");
  EXPECT_STREQ(info1.name, "CorvelV2");
  factory2->release();
}

TEST_F(BundleFactory, CompatibilityTextNamesTheVst2EditionExactly)
{
  corvelhost::FactoryDescription factory;
  std::string error;
  ASSERT_TRUE(corvelhost::DescribeFactory(mModule->Factory(), factory, error));
  std::string json;
  // The JSON is read through the second class, the compatibility one.
  ASSERT_TRUE(corvelhost::ReadCompatibilityJSON(mModule->Factory(), factory.classes[1], json, error))
      << error;
  // Compared byte for byte, including its spacing and trailing commas, since hosts parse exactly
  // this text.
  EXPECT_EQ(json, "[{\"New\": \"F2AEE70D00DE4F4E4F5652414F563530\", \"Old\" : "
                  "[\"5653544F563530636F7276656C763200\", ] , }]");
  // An embedded NUL could slip in if a fixed-size buffer were copied whole into the string.
  EXPECT_EQ(json.find('\0'), std::string::npos);
}

TEST_F(BundleFactory, CreatesOnlyWhatItKnows)
{
  vst3::IPluginFactory* factory = mModule->Factory();
  // A non-null marker, so the checks below prove that a failed createInstance writes nullptr into
  // the out-pointer.
  void* obj = reinterpret_cast<void*>(1);
  const vst3::FUID unknown(1, 2, 3, 4);
  EXPECT_EQ(factory->createInstance(unknown.GetTuid(), vst3::FUnknown::kIid.bytes, &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  vst3::FUID audio;
  audio.FromString(kAudioModuleClassId.c_str());
  // A known class asked for an interface it does not offer still fails, and with kNoInterface
  // rather than an argument error.
  EXPECT_EQ(factory->createInstance(audio.GetTuid(), vst3::IPluginFactory::kIid.bytes, &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->createInstance(nullptr, nullptr, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(factory->getFactoryInfo(nullptr), vst3::kInvalidArgument);
  vst3::PClassInfo info{};
  // Two classes exist, so 2 is one past the end, and -1 is below the start.
  EXPECT_EQ(factory->getClassInfo(2, &info), vst3::kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(-1, &info), vst3::kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(0, nullptr), vst3::kInvalidArgument);
}

// Raw loading, to count the factory's references without a helper holding one.
class RawModule : public testing::Test
{
protected:
  void SetUp() override
  {
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than
    // mid-test. RTLD_LOCAL keeps the module's symbols out of the global lookup used at 548.
    mHandle = dlopen(corvelhost::Vst3Module::ModulePathForBundle(kBundle).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mHandle, nullptr) << dlerror();
    mGetFactory = reinterpret_cast<vst3::IPluginFactory* (*)()>(dlsym(mHandle, "GetPluginFactory"));
    mEntry = reinterpret_cast<bool (*)(void*)>(dlsym(mHandle, "ModuleEntry"));
    mExit = reinterpret_cast<bool (*)()>(dlsym(mHandle, "ModuleExit"));
    ASSERT_TRUE(mGetFactory && mEntry && mExit);
    // The entry point must succeed before the factory is asked for; it gets the module's own
    // handle.
    ASSERT_TRUE(mEntry(mHandle));
  }
  // Exit runs before dlclose, and each step is guarded because SetUp may have stopped partway.
  void TearDown() override
  {
    if (mExit)
    {
      EXPECT_TRUE(mExit());
    }
    if (mHandle) dlclose(mHandle);
  }
  void* mHandle = nullptr;
  vst3::IPluginFactory* (*mGetFactory)() = nullptr;
  bool (*mEntry)(void*) = nullptr;
  bool (*mExit)() = nullptr;
};

TEST_F(RawModule, ExportsOnlyTheEntryPoints)
{
  // The product's own functions stay inside the module.
  EXPECT_EQ(dlsym(mHandle, "_Z16GetModuleFactoryv"), nullptr);
  EXPECT_EQ(dlsym(mHandle, "_Z18MakePluginInstancev"), nullptr);
  // dlsym on the module's handle searches the module first, then its dependencies, so a strndup
  // the module defined itself would be returned instead of the global one.
  EXPECT_EQ(dlsym(mHandle, "strndup"), dlsym(RTLD_DEFAULT, "strndup"))
      << "the C library's strndup is not shadowed";
  // Entry and exit may be called more than once.
  EXPECT_TRUE(mEntry(mHandle));
  EXPECT_TRUE(mExit());
}

TEST_F(RawModule, HandsOutOneFactoryWhileItLivesAndANewOneAfterwards)
{
  vst3::IPluginFactory* first = mGetFactory();
  vst3::IPluginFactory* second = mGetFactory();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Each GetPluginFactory call added one reference, so the count stands at 2 before this addRef.
  EXPECT_EQ(second->addRef(), 3u); // two calls, plus this one
  EXPECT_EQ(second->release(), 2u);
  EXPECT_EQ(second->release(), 1u);
  // The last release brings the count to 0, which ends this factory.
  EXPECT_EQ(first->release(), 0u);

  vst3::IPluginFactory* fresh = mGetFactory();
  ASSERT_NE(fresh, nullptr);
  // The count of one comes from the GetPluginFactory call itself; addRef makes it 2, and the
  // release below takes it back to 1.
  EXPECT_EQ(fresh->addRef(), 2u); // a new factory with a count of one
  fresh->release();
  corvelhost::FactoryDescription description;
  std::string error;
  ASSERT_TRUE(corvelhost::DescribeFactory(fresh, description, error));
  ASSERT_EQ(description.classes.size(), 2u);
  EXPECT_EQ(description.classes[0].cidText, kAudioModuleClassId);
  EXPECT_EQ(description.classes[1].cidText, kCompatibilityClassId);
  // Drops the last reference, so the module holds no factory when TearDown calls exit.
  EXPECT_EQ(fresh->release(), 0u);
}

} // namespace
