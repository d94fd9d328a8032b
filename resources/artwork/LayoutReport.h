#pragma once
// The generator's layout report: the editor's size, every image, every control's rectangle and the
// inked box of every text on the background, one record a line, fields separated by tabs:
//   editor  <width> <height>
//   image   <stem> <frames> <frame width> <frame height>
//   control <name> <background|visible|hidden> <stem or -> <x> <y> <width> <height>
//   label   <owner or -> <x> <y> <width> <height> <text>
// Tests read it to check the layout against the images actually drawn.
#include "resources/common/FontSet.h"

#include <ostream>

namespace corvelart
{

void WriteLayoutReport(std::ostream& out, const corvelres::FontSet& fonts);

} // namespace corvelart
