#pragma once
// Prints the manual on A4 pages with Cairo's PDF surface: one page per section, the title on the
// first, a running head and page numbers on all. Roboto for the text, DejaVu Sans Bold for headings.
#include "resources/common/FontSet.h"
#include "resources/manual/ManualMarkup.h"

#include <string>

namespace corvelmanual
{

struct PrintInfo
{
  std::string version; // shown in the running head, "2.3.12"
  std::string maker;   // shown in the footer and the document's metadata
};

// False with the reason in error when the file cannot be written or a section does not fit on its
// page (a section never spills over, so the manual keeps one page per section).
bool WriteManualPdf(const Manual& manual, const PrintInfo& info, const corvelres::FontSet& fonts,
                    const std::string& path, std::string& error);

} // namespace corvelmanual
