#include "editor/EditorFactory.h"

#include "core/CorvelV2.h"
#include "core/PluginConfig.h"
#include "platform/graphics/IGraphics.h"

namespace
{
constexpr int kFramesPerSecond = 60;
} // namespace

IGraphics* CreateEditorGraphics(CorvelV2& plug)
{
  const float scale = static_cast<float>(plug.GetGUIScale());
  auto* graphics = new IGraphics(plug, kEditorWidth, kEditorHeight, kFramesPerSecond, scale);
  graphics->SetBundleID(kBundleId);
  graphics->SetSharedResourcesSubPath(kProductName);
  return graphics;
}
