#pragma once
// The editor factory: a new X11 graphics context of 420 x 400 editor units at 60 frames per second
// and the plug-in's GUI scale, for each opening of the editor. The caller (the plug-in base's view)
// owns it from then on. Main thread.
class CorvelV2;
class IGraphics;

IGraphics* CreateEditorGraphics(CorvelV2& plug);
