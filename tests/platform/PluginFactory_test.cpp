// The plug-in factory: class registry, the three class-information calls, instance creation and
// the host context.
#include "platform/vst3sdk/FObject.h"
#include "platform/vst3sdk/FUID.h"
#include "platform/vst3sdk/PluginFactory.h"
#include "platform/vst3sdk/StringConvert.h"
#include "tools/HostApplication.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Two class IDs built from four 32-bit words each; SetUp registers A before B, so A is index 0 and
// B is index 1 in every class-information call.
const vst3::FUID kClassA(1, 2, 3, 4);
const vst3::FUID kClassB(5, 6, 7, 8);

// Fills every field that the three info calls hand back, each text bounded by its field's size
// through CopyText, so that the plain, extended and Unicode records can each be checked against
// these same values.
vst3::PClassInfo2 Record(const vst3::FUID& cid, const char* name)
{
  vst3::PClassInfo2 info{};
  cid.CopyTo(info.cid);
  info.cardinality = vst3::PClassInfo::kManyInstances;
  vst3::CopyText(info.category, sizeof(info.category), "Audio Module Class");
  vst3::CopyText(info.name, sizeof(info.name), name);
  info.classFlags = 2;
  vst3::CopyText(info.subCategories, sizeof(info.subCategories), "Fx|EQ");
  vst3::CopyText(info.version, sizeof(info.version), "1.2.3");
  vst3::CopyText(info.sdkVersion, sizeof(info.sdkVersion), "VST 3.7.11");
  return info;
}

vst3::FUnknown* CreatePlainObject(void*)
{
  return static_cast<vst3::FUnknown*>(new vst3::FObject());
}
vst3::FUnknown* CreateNothing(void*)
{
  return nullptr;
}
vst3::FUnknown* CreateThrowing(void*)
{
  throw std::runtime_error("construction failed");
}

class PluginFactoryTest : public testing::Test
{
protected:
  void SetUp() override
  {
    vst3::PFactoryInfo info{};
    vst3::CopyText(info.vendor, sizeof(info.vendor), "Maker");
    info.flags = vst3::PFactoryInfo::kUnicode;
    mFactory = new vst3::PluginFactory(info);
    vst3::gPluginFactory = mFactory;
    recordA = Record(kClassA, "Alpha");
    recordB = Record(kClassB, "Beta");
    // An ASSERT in SetUp ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(mFactory->RegisterClass(&recordA, CreatePlainObject));
    ASSERT_TRUE(mFactory->RegisterClass(&recordB, CreateThrowing));
  }
  void TearDown() override
  {
    // Skipped when a test has released the factory itself and set mFactory to null, so the factory
    // is not released twice.
    if (mFactory) mFactory->release();
  }

  vst3::PluginFactory* mFactory = nullptr;
  // Fixture members, so the registered records exist for the whole of each test.
  vst3::PClassInfo2 recordA, recordB;
};

TEST_F(PluginFactoryTest, ListsClassesInRegistrationOrderThroughEveryRecordKind)
{
  // A null record or a null creator is refused, and the count below stays at the two classes from
  // SetUp.
  EXPECT_FALSE(mFactory->RegisterClass(nullptr, CreatePlainObject));
  EXPECT_FALSE(mFactory->RegisterClass(&recordA, nullptr));
  ASSERT_EQ(mFactory->countClasses(), 2);

  vst3::PClassInfo basic{};
  // Index 1 is the second class registered, so indices follow registration order.
  ASSERT_EQ(mFactory->getClassInfo(1, &basic), vst3::kResultOk);
  EXPECT_STREQ(basic.name, "Beta");
  EXPECT_EQ(vst3::FUID::FromTuid(basic.cid), kClassB);

  vst3::PClassInfo2 extended{};
  ASSERT_EQ(mFactory->getClassInfo2(0, &extended), vst3::kResultOk);
  EXPECT_STREQ(extended.subCategories, "Fx|EQ");
  EXPECT_STREQ(extended.sdkVersion, "VST 3.7.11");

  vst3::PClassInfoW wide{};
  ASSERT_EQ(mFactory->getClassInfoUnicode(0, &wide), vst3::kResultOk);
  // The Unicode record turns name and version into UTF-16, while category stays 8-bit text, which
  // is why STREQ checks it.
  EXPECT_EQ(vst3::Utf16ToUtf8(wide.name, 64), "Alpha");
  EXPECT_EQ(vst3::Utf16ToUtf8(wide.version, 64), "1.2.3");
  EXPECT_STREQ(wide.category, "Audio Module Class");
  EXPECT_EQ(wide.classFlags, 2u);

  // Below the range, one past the last index, and far out: all three calls reject each of them the
  // same way.
  for (int bad : {-1, 2, 1000})
  {
    EXPECT_EQ(mFactory->getClassInfo(bad, &basic), vst3::kInvalidArgument);
    EXPECT_EQ(mFactory->getClassInfo2(bad, &extended), vst3::kInvalidArgument);
    EXPECT_EQ(mFactory->getClassInfoUnicode(bad, &wide), vst3::kInvalidArgument);
  }
  EXPECT_EQ(mFactory->getClassInfo(0, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(mFactory->getFactoryInfo(nullptr), vst3::kInvalidArgument);
}

TEST_F(PluginFactoryTest, CreatesOnlyKnownClassesWithSupportedInterfaces)
{
  // A non-null sentinel lets the failure cases below see that the out pointer is cleared, not just
  // left alone.
  void* obj = reinterpret_cast<void*>(1);
  ASSERT_EQ(mFactory->createInstance(kClassA.GetTuid(), vst3::FUnknown::kIid.bytes, &obj), vst3::kResultOk);
  auto* object = static_cast<vst3::FUnknown*>(obj);
  // 2 is the query's reference plus this addRef; had the creation reference been kept as well, it
  // would be 3.
  EXPECT_EQ(object->addRef(), 2u); // the creation reference was dropped, the query's kept
  object->release();
  // This second release takes the count to 0 and ends the object.
  EXPECT_EQ(object->release(), 0u);

  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(mFactory->createInstance(vst3::FUID(9, 9, 9, 9).GetTuid(), vst3::FUnknown::kIid.bytes, &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  // The class is known, but the plain object does not answer the factory's interface, so nothing
  // is handed out.
  EXPECT_EQ(mFactory->createInstance(kClassA.GetTuid(), vst3::IPluginFactory::kIid.bytes, &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(mFactory->createInstance(nullptr, vst3::FUnknown::kIid.bytes, &obj), vst3::kInvalidArgument);
  EXPECT_EQ(mFactory->createInstance(kClassA.GetTuid(), nullptr, &obj), vst3::kInvalidArgument);
  EXPECT_EQ(mFactory->createInstance(kClassA.GetTuid(), vst3::FUnknown::kIid.bytes, nullptr),
            vst3::kInvalidArgument);
}

TEST_F(PluginFactoryTest, AFailedConstructionIsAResultCodeNotAnException)
{
  void* obj = reinterpret_cast<void*>(1);
  // The creator's exception becomes a result code, and obj is still cleared.
  EXPECT_EQ(mFactory->createInstance(kClassB.GetTuid(), vst3::FUnknown::kIid.bytes, &obj),
            vst3::kInternalError);
  EXPECT_EQ(obj, nullptr);
  const vst3::PClassInfo2 nothing = Record(vst3::FUID(7, 7, 7, 7), "Nothing");
  // Registered after SetUp, so the count of classes rises to three for this test only.
  mFactory->RegisterClass(&nothing, CreateNothing);
  EXPECT_EQ(mFactory->createInstance(vst3::FUID(7, 7, 7, 7).GetTuid(), vst3::FUnknown::kIid.bytes, &obj),
            vst3::kOutOfMemory);
}

TEST_F(PluginFactoryTest, AnswersItsThreeInterfacesAndKeepsTheHostContext)
{
  for (const vst3::Iid* iid : {&vst3::FUnknown::kIid, &vst3::IPluginFactory::kIid,
                               &vst3::IPluginFactory2::kIid, &vst3::IPluginFactory3::kIid})
  {
    void* obj = nullptr;
    ASSERT_EQ(mFactory->queryInterface(iid->bytes, &obj), vst3::kResultOk);
    static_cast<vst3::FUnknown*>(obj)->release();
  }
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(mFactory->queryInterface(vst3::FUID(1, 1, 1, 1).GetTuid(), &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);

  corvelhost::HostApplication host;
  // Setting the context takes a reference: the host's own count of 1 rises to 2.
  EXPECT_EQ(mFactory->setHostContext(host.Context()), vst3::kResultOk);
  EXPECT_EQ(vst3::GetFactoryHostContext(), host.Context());
  EXPECT_EQ(host.RefCount(), 2u);
  // A null context lets go of the previous one.
  mFactory->setHostContext(nullptr);
  EXPECT_EQ(host.RefCount(), 1u);
  mFactory->setHostContext(host.Context());
  // With the factory gone, mFactory is nulled so that TearDown does not release it a second time.
  mFactory->release(); // the last reference lets the context go and clears the process-wide pointer
  mFactory = nullptr;
  EXPECT_EQ(host.RefCount(), 1u);
  EXPECT_EQ(vst3::gPluginFactory, nullptr);
}

class Watcher : public vst3::FObject
{
public:
  // Records each notification, so the test can count calls and see who sent them.
  void update(vst3::FUnknown* changed, vst3::int32 message) override
  {
    mLastChanged = changed;
    mLastMessage = message;
    ++mUpdates;
  }
  vst3::FUnknown* mLastChanged = nullptr;
  vst3::int32 mLastMessage = 0;
  int mUpdates = 0;
};

TEST(FObject, CountsReferencesAndTellsItsDependents)
{
  auto* subject = new vst3::FObject();
  auto* watcher = new Watcher();
  subject->addDependent(watcher);
  subject->addDependent(watcher);
  subject->changed(42);
  EXPECT_EQ(watcher->mUpdates, 1);
  EXPECT_EQ(watcher->mLastMessage, 42);
  // The update names the subject itself as the object that changed.
  EXPECT_TRUE(subject->isEqualInstance(watcher->mLastChanged));
  subject->removeDependent(watcher);
  // Once removed, the watcher is not updated; its count is still 1 right after the call.
  subject->deferUpdate(7);
  EXPECT_EQ(watcher->mUpdates, 1);
  EXPECT_TRUE(subject->isTypeOf("FObject"));
  // A null class name gives false.
  EXPECT_FALSE(subject->isTypeOf(nullptr));
  EXPECT_STREQ(subject->isA(), "FObject");
  // The subject starts at one reference: addRef brings it to 2, and two releases bring it back to
  // 0.
  EXPECT_EQ(subject->addRef(), 2u);
  EXPECT_EQ(subject->release(), 1u);
  EXPECT_EQ(subject->release(), 0u);
  // After removeDependent, the watcher's own creation reference is the only one left.
  EXPECT_EQ(watcher->release(), 0u);
}

} // namespace
