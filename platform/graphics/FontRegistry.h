#pragma once
// TrueType fonts read straight from their files with FreeType, as Cairo font faces. No system font
// lookup is involved: the editor draws with the fonts it ships.
//
// Faces are shared by every editor in the process and live as long as the process: Cairo keeps
// its own references to faces in its caches, so a face (and the FreeType data under it) must never
// go while any editor might still draw with it. Main thread only.
#include <cairo.h>

#include <string>

namespace FontRegistry
{

// The face of the font file at path, read on first use; null when the file cannot be read as a
// font.
cairo_font_face_t* FaceForFile(const std::string& path);

} // namespace FontRegistry
