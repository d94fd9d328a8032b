#pragma once
// The compatibility class: tells hosts that the audio module class replaces the VST 2 edition.
#include "platform/vst3sdk/FObject.h"
#include "platform/vst3sdk/IPluginCompatibility.h"

#include <string>

class IPlugVST3_Compatibility : public vst3::FObject, public vst3::IPluginCompatibility
{
public:
  IPlugVST3_Compatibility() = default;

  // Answers IPluginCompatibility itself and leaves every other id to the base object.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }

  using FObject::isA;
  const char* isA() const override { return "IPlugVST3_Compatibility"; }
  bool isTypeOf(const char* className, bool askBaseClass = true) const override;

  // Writes [{"New": "<audio module class>", "Old" : ["<VST 2 class>", ] , }] to the stream in one
  // write, without a terminator, and returns the write's result unchanged.
  vst3::tresult getCompatibilityJSON(vst3::IBStream* stream) override;

  // The text getCompatibilityJSON writes.
  static std::string BuildCompatibilityJSON();

private:
  ~IPlugVST3_Compatibility() override = default;
};
