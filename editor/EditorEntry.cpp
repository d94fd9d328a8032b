/*
 * Hands the plug-in the editor's graphics factory and its layout function.
 */
#include "editor/EditorEntry.h"

#include "editor/EditorFactory.h"
#include "editor/EditorLayout.h"

CorvelV2EditorEntry MakeEditorEntry()
{
  return {&CreateEditorGraphics, &LayoutEditor};
}
