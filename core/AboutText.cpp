#include "core/AboutText.h"

// Seam: the About text is composed and shown once the editor exists; until then there is no editor
// to show it in, and the idle handler never asks for it.
void BuildAboutText(IPlugVST3&) {}
