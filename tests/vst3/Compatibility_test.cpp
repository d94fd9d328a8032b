// The compatibility class: its type test and its JSON text.
#include "tools/MemoryStream.h"
#include "vst3/PlugVST3Compatibility.h"

#include <gtest/gtest.h>

namespace
{

struct Releaser
{
  // The object is reference-counted, so it is released rather than deleted.
  void operator()(IPlugVST3_Compatibility* object) const { object->release(); }
};
using CompatPtr = std::unique_ptr<IPlugVST3_Compatibility, Releaser>;

TEST(Compatibility, TypeTestAcceptsTheBaseOnlyWhenAsked)
{
  CompatPtr compat(new IPlugVST3_Compatibility());
  EXPECT_STREQ(compat->isA(), "IPlugVST3_Compatibility");
  EXPECT_TRUE(compat->isTypeOf("IPlugVST3_Compatibility", false));
  // With the base-class flag set, the base name FObject is accepted as well. Without it, FObject
  // is refused.
  EXPECT_TRUE(compat->isTypeOf("FObject", true));
  EXPECT_FALSE(compat->isTypeOf("FObject", false));
  // A null name is refused rather than compared.
  EXPECT_FALSE(compat->isTypeOf(nullptr, true));
  EXPECT_TRUE(compat->isA("IPlugVST3_Compatibility"));
  EXPECT_FALSE(compat->isA("FObject"));
}

TEST(Compatibility, AnswersItsInterfaceAndTheBaseObjects)
{
  CompatPtr compat(new IPlugVST3_Compatibility());
  void* obj = nullptr;
  ASSERT_EQ(compat->queryInterface(vst3::IPluginCompatibility::kIid.bytes, &obj), vst3::kResultOk);
  EXPECT_EQ(obj, static_cast<vst3::IPluginCompatibility*>(compat.get()));
  // A successful query adds a reference, so each one is balanced with a release to leave the count
  // for the deleter.
  static_cast<vst3::IPluginCompatibility*>(obj)->release();
  ASSERT_EQ(compat->queryInterface(vst3::FUnknown::kIid.bytes, &obj), vst3::kResultOk);
  static_cast<vst3::FUnknown*>(obj)->release();
  EXPECT_EQ(compat->queryInterface(vst3::IBStream::kIid.bytes, &obj), vst3::kNoInterface);
  // A refused query also clears the out pointer.
  EXPECT_EQ(obj, nullptr);
  // A null out pointer is refused before any lookup.
  EXPECT_EQ(compat->queryInterface(vst3::FUnknown::kIid.bytes, nullptr), vst3::kInvalidArgument);
}

TEST(Compatibility, WritesTheJsonTextInOneWriteWithoutTerminator)
{
  CompatPtr compat(new IPlugVST3_Compatibility());
  corvelhost::MemoryStream stream;
  stream.SetWriteOnly(true);
  ASSERT_EQ(compat->getCompatibilityJSON(&stream), vst3::kResultOk);
  // The whole text goes out in a single write call.
  EXPECT_EQ(stream.NumWrites(), 1);
  // The expected text has no trailing zero byte, so the terminator is not written.
  EXPECT_EQ(stream.Text(), "[{\"New\": \"F2AEE70D00DE4F4E4F5652414F563530\", \"Old\" : "
                           "[\"5653544F563530636F7276656C763200\", ] , }]");
  EXPECT_EQ(stream.Text(), IPlugVST3_Compatibility::BuildCompatibilityJSON());
  EXPECT_EQ(compat->getCompatibilityJSON(nullptr), vst3::kInvalidArgument);
}

// A stream whose write fails hands its result back unchanged.
class FailingStream final : public vst3::IBStream
{
public:
  vst3::tresult queryInterface(const vst3::TUID, void**) override { return vst3::kNoInterface; }
  // The stream lives on the test's stack, so its reference counting does nothing.
  vst3::uint32 addRef() override { return 1; }
  vst3::uint32 release() override { return 1; }
  vst3::tresult read(void*, vst3::int32, vst3::int32*) override { return vst3::kNotImplemented; }
  vst3::tresult write(void*, vst3::int32, vst3::int32*) override { return vst3::kOutOfMemory; }
  vst3::tresult seek(vst3::int64, vst3::int32, vst3::int64*) override { return vst3::kNotImplemented; }
  vst3::tresult tell(vst3::int64*) override { return vst3::kNotImplemented; }
};

TEST(Compatibility, ReportsTheStreamsResult)
{
  CompatPtr compat(new IPlugVST3_Compatibility());
  FailingStream stream;
  // The kOutOfMemory from the failed write is returned as it is, not replaced by a generic
  // failure.
  EXPECT_EQ(compat->getCompatibilityJSON(&stream), vst3::kOutOfMemory);
}

} // namespace
