#include "editor/EditorFactory.h"

#include "core/CorvelV2.h"
#include "core/PluginConfig.h"
#include "platform/graphics/IGraphicsLinux.h"

namespace
{
constexpr int kFramesPerSecond = 60;
} // namespace

IGraphics* CreateEditorGraphics(CorvelV2& plug)
{
  const float scale = static_cast<float>(plug.GetGUIScale());
  // The X11 graphics context: the view opens its window in the host's window.
  auto* graphics = new IGraphicsLinux(plug, kEditorWidth, kEditorHeight, kFramesPerSecond, scale);
  graphics->SetBundleID(kBundleId);
  graphics->SetSharedResourcesSubPath(kProductName);
  return graphics;
}
