// The bundle in a host built elsewhere. A DAW's host context, component handler, streams and
// parameter queues fill the VST 3 vtables with C++ types of the DAW's own, unrelated to the
// declarations the bundle was compiled with. The objects here are such a host's: their classes
// share no type with the bundle, only the binary layout. In the sanitizer build this shows that
// the bundle calls into them without the undefined-behaviour sanitizer's type check stopping the
// host, as it would in Ardour or any other DAW.
#include "platform/vst3sdk/IBStream.h"
#include "platform/vst3sdk/IHostApplication.h"
#include "platform/vst3sdk/IParameterChanges.h"
#include "tests/support/ProcessBuffers.h"
#include "tools/FactoryInspector.h"
#include "tools/PluginInstance.h"
#include "tools/ProcessingSession.h"
#include "tools/Vst3Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// The host's own declarations: the slot order of the VST 3 interfaces, nothing else in common.
namespace elsewhere
{

bool SameId(const char* candidate, const vst3::Iid& known)
{
  return candidate && std::memcmp(candidate, known.bytes, 16) == 0;
}

class Unknown
{
public:
  virtual int32_t queryInterface(const char* iid, void** obj) = 0;
  virtual uint32_t addRef() { return 2; } // every object here lives on the test's stack
  virtual uint32_t release() { return 1; }

protected:
  ~Unknown() = default;
};

class Application : public Unknown
{
public:
  int32_t queryInterface(const char* iid, void** obj) override
  {
    const bool known = SameId(iid, vst3::FUnknown::kIid) || SameId(iid, vst3::IHostApplication::kIid);
    *obj = known ? this : nullptr;
    return known ? vst3::kResultOk : vst3::kNoInterface;
  }
  virtual int32_t getName(char16_t* name)
  {
    ++mNameRequests;
    const char16_t text[] = u"Elsewhere DAW";
    std::copy(std::begin(text), std::end(text), name);
    return vst3::kResultOk;
  }
  virtual int32_t createInstance(char*, char*, void** obj)
  {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  int mNameRequests = 0;
};

class Handler : public Unknown
{
public:
  int32_t queryInterface(const char* iid, void** obj) override
  {
    const bool known = SameId(iid, vst3::FUnknown::kIid) || SameId(iid, vst3::IComponentHandler::kIid);
    *obj = known ? this : nullptr;
    return known ? vst3::kResultOk : vst3::kNoInterface;
  }
  virtual int32_t beginEdit(uint32_t) { return vst3::kResultOk; }
  virtual int32_t performEdit(uint32_t, double) { return vst3::kResultOk; }
  virtual int32_t endEdit(uint32_t) { return vst3::kResultOk; }
  virtual int32_t restartComponent(int32_t flags)
  {
    mRestartFlags |= flags;
    return vst3::kResultOk;
  }
  int32_t mRestartFlags = 0;
};

class Stream : public Unknown
{
public:
  int32_t queryInterface(const char* iid, void** obj) override
  {
    const bool known = SameId(iid, vst3::FUnknown::kIid) || SameId(iid, vst3::IBStream::kIid);
    *obj = known ? this : nullptr;
    return known ? vst3::kResultOk : vst3::kNoInterface;
  }
  virtual int32_t read(void* buffer, int32_t numBytes, int32_t* numBytesRead)
  {
    const int32_t n = std::clamp<int32_t>(static_cast<int32_t>(mBytes.size()) - mPosition, 0, numBytes);
    std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(n));
    mPosition += n;
    if (numBytesRead) *numBytesRead = n;
    return vst3::kResultOk;
  }
  virtual int32_t write(void* buffer, int32_t numBytes, int32_t* numBytesWritten)
  {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    mBytes.insert(mBytes.end(), bytes, bytes + numBytes);
    mPosition = static_cast<int32_t>(mBytes.size());
    if (numBytesWritten) *numBytesWritten = numBytes;
    return vst3::kResultOk;
  }
  virtual int32_t seek(int64_t pos, int32_t mode, int64_t* result)
  {
    const int64_t base = mode == 0 ? 0 : mode == 1 ? mPosition : static_cast<int64_t>(mBytes.size());
    mPosition = static_cast<int32_t>(std::clamp<int64_t>(base + pos, 0, static_cast<int64_t>(mBytes.size())));
    if (result) *result = mPosition;
    return vst3::kResultOk;
  }
  virtual int32_t tell(int64_t* pos)
  {
    if (pos) *pos = mPosition;
    return vst3::kResultOk;
  }
  std::vector<uint8_t> mBytes;
  int32_t mPosition = 0;
};

// One parameter with one point.
class Queue : public Unknown
{
public:
  Queue(uint32_t id, double value) : mId(id), mValue(value) {}
  int32_t queryInterface(const char*, void** obj) override
  {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  virtual uint32_t getParameterId() { return mId; }
  virtual int32_t getPointCount() { return 1; }
  virtual int32_t getPoint(int32_t index, int32_t* sampleOffset, double* value)
  {
    if (index != 0) return vst3::kInvalidArgument;
    *sampleOffset = 0;
    *value = mValue;
    return vst3::kResultOk;
  }
  virtual int32_t addPoint(int32_t, double, int32_t*) { return vst3::kResultFalse; }

private:
  uint32_t mId;
  double mValue;
};

class Changes : public Unknown
{
public:
  explicit Changes(Queue& queue) : mQueue(queue) {}
  int32_t queryInterface(const char*, void** obj) override
  {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  virtual int32_t getParameterCount() { return 1; }
  virtual Queue* getParameterData(int32_t index) { return index == 0 ? &mQueue : nullptr; }
  virtual Queue* addParameterData(const uint32_t*, int32_t*) { return nullptr; }

private:
  Queue& mQueue;
};

} // namespace elsewhere

// The host's objects as the bundle receives them: pointers to the interfaces it knows.
template <class Interface, class Object> Interface* AsInterface(Object& object)
{
  return reinterpret_cast<Interface*>(static_cast<elsewhere::Unknown*>(&object));
}

TEST(ForeignHostObjects, TheBundleCallsIntoAHostWhoseTypesAreNotItsOwn)
{
  std::string error;
  auto module = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
  ASSERT_TRUE(module) << error;
  corvelhost::FactoryDescription factory;
  ASSERT_TRUE(corvelhost::DescribeFactory(module->Factory(), factory, error)) << error;
  const corvelhost::ClassDescription* audio = corvelhost::FindClass(factory, "Audio Module Class");
  ASSERT_NE(audio, nullptr);
  auto instance = corvelhost::PluginInstance::Create(module->Factory(), audio->cid, error);
  ASSERT_TRUE(instance) << error;

  elsewhere::Application application;
  elsewhere::Handler handler;
  ASSERT_EQ(instance->Initialize(AsInterface<vst3::FUnknown>(application)), vst3::kResultOk);
  EXPECT_EQ(application.mNameRequests, 1);
  ASSERT_EQ(instance->Controller()->setComponentHandler(AsInterface<vst3::IComponentHandler>(handler)),
            vst3::kResultOk);

  // A project saved and restored through the host's streams.
  elsewhere::Stream stream;
  ASSERT_EQ(instance->Component()->getState(AsInterface<vst3::IBStream>(stream)), vst3::kResultOk);
  ASSERT_FALSE(stream.mBytes.empty());
  stream.mPosition = 0;
  ASSERT_EQ(instance->Component()->setState(AsInterface<vst3::IBStream>(stream)), vst3::kResultOk);
  EXPECT_EQ(stream.mPosition, static_cast<int32_t>(stream.mBytes.size()));

  corvelhost::ProcessingSetup setup;
  setup.sampleSize = vst3::kSample64;
  corvelhost::ProcessingSession session(*instance, setup);
  ASSERT_EQ(session.Start(), vst3::kResultOk);

  // Automation from the host's own parameter queues: "Filter Mode" to "ZD", which has no latency.
  constexpr vst3::ParamID kFilterModeId = 13;
  elsewhere::Queue queue(kFilterModeId, 1.0);
  elsewhere::Changes changes(queue);
  corveltest::ProcessBuffers<double> buffers(2, 64);
  buffers.in[0].assign(64, 0.25);
  buffers.in[1].assign(64, 0.25);
  vst3::ProcessData data = buffers.Data(64, AsInterface<vst3::IParameterChanges>(changes));
  ASSERT_EQ(instance->Processor()->process(&data), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(instance->Controller()->getParamNormalized(kFilterModeId), 1.0);
  // The new latency reaches the host through its handler at the next call on the main thread.
  session.Stop();
  ASSERT_EQ(session.Start(), vst3::kResultOk);
  EXPECT_EQ(instance->Processor()->getLatencySamples(), 0u);
  EXPECT_EQ(handler.mRestartFlags, vst3::kLatencyChanged);
  session.Stop();
  EXPECT_EQ(instance->Terminate(), vst3::kResultOk);
}

} // namespace
