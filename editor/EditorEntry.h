#pragma once
// The editor's entry points for the plug-in's constructor (see core/CorvelV2EditorEntry.h).
#include "core/CorvelV2EditorEntry.h"

CorvelV2EditorEntry MakeEditorEntry();
