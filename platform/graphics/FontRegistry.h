#pragma once
// TrueType fonts read straight from their files, as Cairo font faces. The face is made from the
// file's path alone: no system font lookup is involved, the editor draws with the fonts it ships.
//
// Faces are shared by every editor in the process. Cairo owns the FreeType data behind them and
// frees it once nothing refers to a face any more; the registry gives its references back when the
// module unloads. Main thread only.
#include <cairo.h>

#include <string>

namespace FontRegistry
{

// The face of the font file at path, read on first use; null when the file cannot be read as a
// font.
cairo_font_face_t* FaceForFile(const std::string& path);

} // namespace FontRegistry
