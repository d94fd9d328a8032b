#pragma once
// The artwork generator's layout report (resources/artwork/LayoutReport.h), read back for tests:
// the generator is run on the bundle's own fonts, so the boxes are those of the images built.
#include "resources/common/Text.h"
#include "tests/support/HostProcess.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace corveltest
{

using ReportRect = corvelres::Box;

struct ReportImage
{
  std::string stem;
  int frames = 0;
  int width = 0;
  int height = 0;
};

struct ReportControl
{
  std::string name;
  std::string kind; // background, visible or hidden
  std::string stem;
  ReportRect rect;
};

struct ReportLabel
{
  std::string owner; // "-" for texts that belong to no control
  std::string text;
  ReportRect box;
};

struct ArtworkReport
{
  int editorWidth = 0;
  int editorHeight = 0;
  std::vector<ReportImage> images;
  std::vector<ReportControl> controls;
  std::vector<ReportLabel> labels;
  std::string error; // the generator's complaint when it failed
};

inline ArtworkReport ReadArtworkReport()
{
  ArtworkReport report;
  const ProcessResult run = RunProcess(CORVEL_ARTWORK_PATH, {"--fonts", CORVEL_RESOURCES_DIR, "--layout"});
  if (run.exitCode != 0)
  {
    report.error = "corvel-artwork --layout failed: " + run.err;
    return report;
  }
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line))
  {
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t'))
      f.push_back(field);
    if (f.size() == 3 && f[0] == "editor")
    {
      report.editorWidth = std::stoi(f[1]);
      report.editorHeight = std::stoi(f[2]);
    }
    else if (f.size() == 5 && f[0] == "image")
      report.images.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])});
    else if (f.size() == 8 && f[0] == "control")
      report.controls.push_back(
          {f[1], f[2], f[3], {std::stod(f[4]), std::stod(f[5]), std::stod(f[6]), std::stod(f[7])}});
    else if (f.size() == 7 && f[0] == "label")
      report.labels.push_back(
          {f[1], f[6], {std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[5])}});
    else
      report.error = "unreadable report line: " + line;
  }
  return report;
}

// Rectangles that share area (touching edges do not count).
inline bool Overlap(const ReportRect& a, const ReportRect& b)
{
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// The distance between two rectangles, 0 when they touch or overlap.
inline double Gap(const ReportRect& a, const ReportRect& b)
{
  const double dx = std::max({0.0, b.x - a.Right(), a.x - b.Right()});
  const double dy = std::max({0.0, b.y - a.Bottom(), a.y - b.Bottom()});
  return std::max(dx, dy);
}

} // namespace corveltest
