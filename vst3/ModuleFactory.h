#pragma once
// The module's front door: the process-wide plug-in factory with its two classes, and the creation
// of plug-in objects.
#include "platform/vst3sdk/IPluginFactory.h"

class CorvelV2;

// The process-wide factory. The first call, and any call while no factory exists, builds it (the
// reference it starts with goes to the caller) and registers the audio module class, then the
// compatibility class; while it exists, a call adds a reference and returns the same pointer.
// The factory's last release destroys it. Takes no lock.
vst3::IPluginFactory* GetModuleFactory();

// Constructs one CorvelV2 under the process-wide instance-creation lock, which is released on every
// way out; a failed construction frees its memory and its exception passes on.
CorvelV2* MakePluginInstance();

// Creation functions of the two classes; each returns a new object with one reference.
vst3::FUnknown* CreateProcessorInstance(void* context);
vst3::FUnknown* CreateCompatibilityInstance(void* context);

// The factory information and the class records, built once per process.
const vst3::PFactoryInfo& GetFactoryInfoRecord();
const vst3::PClassInfo2& GetProcessorClassRecord();
const vst3::PClassInfo2& GetCompatibilityClassRecord();
