#pragma once
// The editor's two entry points as the plug-in hands them to the plug-in base: the factory that
// makes a graphics context for each opening of the editor, and the layout that fills it. The editor
// library defines them and depends on the plug-in class; whoever creates a plug-in (the module's
// factory, a test) passes them to the constructor, so the plug-in class never depends on the
// editor. A plug-in created without them offers no editor.
class CorvelV2;
class IGraphics;

struct CorvelV2EditorEntry
{
  // Main thread, each opening: a new graphics context at the plug-in's GUI scale.
  IGraphics* (*createGraphics)(CorvelV2& plug) = nullptr;
  // Main thread, each opening, once the context's window exists: fonts, images and controls.
  void (*layout)(CorvelV2& plug, IGraphics* graphics) = nullptr;
};
