/*
 * Lays a parsed Manual out on A4 pages of a Cairo PDF surface, one page per section. PagePrinter
 * holds the context, the fonts and a vertical cursor: text and table routines draw from the cursor
 * and move it down, while rules, dots and fills leave it alone. WriteManualPdf draws each page's
 * running head and foot, the title on the first page and every block through PrintBlock. Only then
 * does it check whether the cursor passed the bottom of the type area.
 */
#include "resources/manual/ManualPdf.h"

#include "resources/common/Palette.h"
#include "resources/common/Text.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <numeric>

namespace corvelmanual
{

using corvelres::Align;
using corvelres::Colour;
using corvelres::FontId;
using corvelres::Hex;
using corvelres::TextStyle;
namespace palette = corvelres::palette;

namespace
{

// A4 in points, and the type area.
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kMarginX = 64;
constexpr double kTop = 78;
// The lowest point the cursor may reach after a section, 841.89 − 68 = 773.89.
constexpr double kBottom = kPageHeight - 68;
// The text width, 595.276 − 2 × 64 = 467.276; tables and rules span all of it.
constexpr double kMeasure = kPageWidth - 2 * kMarginX;

// Ink for paper: the panel's colours where they read on white, the accent for rules only.
const Colour kInk = Hex(0x1C2026);
const Colour kMutedInk = Hex(0x5C6573);
const Colour kRule = Hex(0xD5DAE1);
const Colour kZebra = Hex(0xF2F4F7);

const TextStyle kTitle = {FontId::DejaVuBold, 30, 0.2, kInk};
const TextStyle kSubtitle = {FontId::Roboto, 13, 0.2, kMutedInk};
const TextStyle kSectionHeading = {FontId::DejaVuBold, 18, 0, kInk};
const TextStyle kHeading = {FontId::DejaVuBold, 11.5, 0, palette::kAccentDim};
const TextStyle kBody = {FontId::Roboto, 10.5, 0, kInk};
const TextStyle kCell = {FontId::Roboto, 9.5, 0, kInk};
// Header cells sit on the raised fill that PrintTable paints, hence the panel's text colour rather
// than kInk.
const TextStyle kHeaderCell = {FontId::DejaVuBold, 8.5, 0.2, palette::kTextPrimary};
const TextStyle kRunning = {FontId::Roboto, 8.5, 0.3, kMutedInk};

constexpr double kBodyLeading = 15.5;
constexpr double kCellLeading = 13;
constexpr double kCellPadX = 7;
constexpr double kCellPadY = 5;

// Straight double quotes as typographic ones: an opening quote at the start of a text or after a
// space or an opening bracket, a closing one everywhere else.
std::string CurlyQuotes(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] != '"')
    {
      out += text[i];
      continue;
    }
    // Example: in say "hi" (or "no") the quote after the space and the one after the bracket open,
    // the other two close. Only the quote byte is replaced, so other UTF-8 text passes through
    // unchanged.
    const bool opening = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(';
    out += opening ? "\u201C" : "\u201D";
  }
  return out;
}

// mY is the top of the next line of text and starts at kTop.
class PagePrinter
{
public:
  PagePrinter(cairo_t* cr, const corvelres::FontSet& fonts) : mCr(cr), mFonts(fonts) {}

  double Y() const { return mY; }
  void MoveTo(double y) { mY = y; }
  void Skip(double dy) { mY += dy; }

  double Advance(const TextStyle& style, const std::string& text) const
  {
    return corvelres::TextAdvance(mCr, mFonts, style, text);
  }

  // Greedy word wrap to the width, with typographic quotes.
  std::vector<std::string> Wrap(const TextStyle& style, const std::string& plain, double width) const
  {
    const std::string text = CurlyQuotes(plain);
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size())
    {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(start, end - start);
      start = end + 1;
      // Runs of spaces yield empty words that are skipped, so output lines join words with single
      // spaces.
      if (word.empty()) continue;
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A word wider than the width on its own still gets a line of its own, which then runs past
      // the width.
      if (!line.empty() && Advance(style, candidate) > width)
      {
        lines.push_back(line);
        line = word;
      }
      else
        line = candidate;
    }
    // Empty or all-space text yields no lines, and Lines then leaves the cursor where it is.
    if (!line.empty()) lines.push_back(line);
    return lines;
  }

  void Line(const TextStyle& style, const std::string& text, double x, double baseline,
            Align align = Align::Left)
  {
    corvelres::DrawLine(mCr, mFonts, style, text, x, baseline, align);
  }

  // A wrapped block of lines from the current position; the first baseline one cap height down.
  void Lines(const TextStyle& style, const std::vector<std::string>& lines, double x, double leading)
  {
    for (const std::string& line : lines)
    {
      Line(style, line, x, mY + style.size * 0.75);
      mY += leading;
    }
  }

  void Rect(double x, double y, double w, double h, const Colour& colour)
  {
    cairo_rectangle(mCr, x, y, w, h);
    corvelres::SetSource(mCr, colour);
    cairo_fill(mCr);
  }

  void HorizontalRule(double x, double y, double w, double thickness, const Colour& colour)
  {
    Rect(x, y - thickness / 2, w, thickness, colour);
  }

  void Dot(double x, double y, double r, const Colour& colour)
  {
    cairo_arc(mCr, x, y, r, 0, 2 * 3.14159265358979);
    corvelres::SetSource(mCr, colour);
    cairo_fill(mCr);
  }

private:
  cairo_t* mCr;
  const corvelres::FontSet& mFonts;
  double mY = kTop;
};

// Column widths: every column gets at least its longest word; what is left of the measure goes to
// the columns in proportion to how much more their longest cell would like.
std::vector<double> ColumnWidths(const PagePrinter& p, const Block& table)
{
  // The header row sets the column count; ParseManual gives every row that many cells.
  const size_t columns = table.rows.front().size();
  std::vector<double> least(columns, 0), wish(columns, 0);
  for (size_t r = 0; r < table.rows.size(); ++r)
  {
    const TextStyle& style = r == 0 ? kHeaderCell : kCell;
    for (size_t c = 0; c < columns; ++c)
    {
      const std::string cell = CurlyQuotes(table.rows[r][c]);
      wish[c] = std::max(wish[c], p.Advance(style, cell) + 2 * kCellPadX);
      size_t start = 0;
      // The end is included so the last word, with no space after it, is measured; an empty cell
      // counts as padding alone.
      while (start <= cell.size())
      {
        const size_t end = std::min(cell.find(' ', start), cell.size());
        least[c] = std::max(least[c], p.Advance(style, cell.substr(start, end - start)) + 2 * kCellPadX);
        start = end + 1;
      }
    }
  }
  const double wishTotal = std::accumulate(wish.begin(), wish.end(), 0.0);
  // Example: wishes of 100 and 200 total 300, so each column gets (467.276 − 300) / 2 = 83.638
  // more.
  if (wishTotal <= kMeasure)
  {
    // Everything fits on one line: spread the spare room evenly.
    for (double& w : wish)
      w += (kMeasure - wishTotal) / columns;
    return wish;
  }
  const double leastTotal = std::accumulate(least.begin(), least.end(), 0.0);
  const double spare = std::max(0.0, kMeasure - leastTotal);
  double want = 0;
  for (size_t c = 0; c < columns; ++c)
    want += wish[c] - least[c];
  std::vector<double> widths(columns);
  for (size_t c = 0; c < columns; ++c)
    widths[c] = least[c] + (want > 0 ? spare * (wish[c] - least[c]) / want : spare / columns);
  return widths;
}

void PrintTable(PagePrinter& p, const Block& table)
{
  const std::vector<double> widths = ColumnWidths(p, table);
  for (size_t r = 0; r < table.rows.size(); ++r)
  {
    const bool header = r == 0;
    const TextStyle& style = header ? kHeaderCell : kCell;
    std::vector<std::vector<std::string>> cells;
    size_t lines = 1;
    for (size_t c = 0; c < widths.size(); ++c)
    {
      cells.push_back(p.Wrap(style, table.rows[r][c], widths[c] - 2 * kCellPadX));
      lines = std::max(lines, cells.back().size());
    }
    // The last line keeps only 1.05 em of its leading: a one-line body cell is 13 + 10 − (13 −
    // 9.975) = 19.975 high.
    const double height = lines * kCellLeading + 2 * kCellPadY - (kCellLeading - style.size * 1.05);
    const double top = p.Y();
    // Even row indices from 2 get the zebra, so the first body row stays plain.
    if (header)
      p.Rect(kMarginX, top, kMeasure, height, palette::kRaised);
    else if (r % 2 == 0)
      p.Rect(kMarginX, top, kMeasure, height, kZebra);
    double x = kMarginX;
    for (size_t c = 0; c < widths.size(); ++c)
    {
      // Each column restarts at the row's top, since Lines moved the cursor down by the previous
      // column's lines.
      p.MoveTo(top + kCellPadY);
      p.Lines(style, cells[c], x + kCellPadX, kCellLeading);
      x += widths[c];
    }
    p.MoveTo(top + height);
    // Only body rows get a rule below them.
    if (!header) p.HorizontalRule(kMarginX, p.Y(), kMeasure, 0.5, kRule);
  }
}

void PrintBlock(PagePrinter& p, const Block& block)
{
  switch (block.kind)
  {
  case Block::Kind::Heading:
    p.Skip(6);
    p.Lines(kHeading, p.Wrap(kHeading, block.text, kMeasure), kMarginX, 16);
    p.Skip(2);
    break;
  case Block::Kind::Paragraph:
    p.Lines(kBody, p.Wrap(kBody, block.text, kMeasure), kMarginX, kBodyLeading);
    p.Skip(7);
    break;
  case Block::Kind::Bullet:
  {
    constexpr double kIndent = 15;
    // The dot sits 0.45 em below the cursor, 4.725 for kBody, above the first baseline at 7.875;
    // the text starts 15 in and wraps to 15 less.
    p.Dot(kMarginX + 4, p.Y() + kBody.size * 0.45, 1.8, palette::kAccentDim);
    p.Lines(kBody, p.Wrap(kBody, block.text, kMeasure - kIndent), kMarginX + kIndent, kBodyLeading);
    p.Skip(3);
    break;
  }
  case Block::Kind::Table:
    p.Skip(2);
    PrintTable(p, block);
    p.Skip(12);
    break;
  }
}

void PrintRunningHeadAndFoot(PagePrinter& p, const Manual& manual, const PrintInfo& info,
                             const Section& section, int page, int pages)
{
  // Baselines at 44 and 801.89 lie outside the type area from kTop to kBottom, and none of these
  // calls move the cursor.
  const double head = 44;
  p.Line(kRunning, manual.title + " " + info.version + "  \u00B7  User manual", kMarginX, head);
  p.Line(kRunning, section.title, kPageWidth - kMarginX, head, Align::Right);
  p.HorizontalRule(kMarginX, head + 8, kMeasure, 0.5, kRule);
  const double foot = kPageHeight - 40;
  p.HorizontalRule(kMarginX, foot - 14, kMeasure, 0.5, kRule);
  p.Line(kRunning, info.maker, kMarginX, foot);
  p.Line(kRunning, std::to_string(page) + " / " + std::to_string(pages), kPageWidth - kMarginX, foot,
         Align::Right);
}

} // namespace

bool WriteManualPdf(const Manual& manual, const PrintInfo& info, const corvelres::FontSet& fonts,
                    const std::string& path, std::string& error)
{
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kPageWidth, kPageHeight);
  // Cairo hands back an error surface rather than null on failure, and it still has to be
  // destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    error = "cannot create " + path;
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, (manual.title + " user manual").c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, info.maker.c_str());
  cairo_t* cr = cairo_create(surface);
  corvelres::UseVectorFontOptions(cr);
  PagePrinter p(cr, fonts);

  bool fits = true;
  const int pages = static_cast<int>(manual.sections.size());
  // The loop stops after the first section that overflows; that page is still shown, later
  // sections are not printed, and the footer's count stays the number of sections.
  for (int page = 1; page <= pages && fits; ++page)
  {
    const Section& section = manual.sections[page - 1];
    PrintRunningHeadAndFoot(p, manual, info, section, page, pages);
    // Resets the cursor, which the previous page left at its bottom.
    p.MoveTo(kTop);
    if (page == 1)
    {
      p.Lines(kTitle, {manual.title}, kMarginX, 34);
      if (!manual.subtitle.empty()) p.Lines(kSubtitle, {manual.subtitle}, kMarginX, 20);
      p.Skip(26);
    }
    p.Lines(kSectionHeading, p.Wrap(kSectionHeading, section.title, kMeasure), kMarginX, 22);
    p.HorizontalRule(kMarginX, p.Y() + 2, 36, 2.5, palette::kAccent);
    p.Skip(18);
    for (const Block& block : section.blocks)
      PrintBlock(p, block);
    // Overflow is judged only once the whole section is drawn, from where the last block's
    // trailing space leaves the cursor.
    if (p.Y() > kBottom)
    {
      error = "the section \"" + section.title + "\" does not fit on its page";
      fits = false;
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes out the document, so write errors show in the status read after it.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // An overflow message is kept over a write error; the status decides only when every section
  // fit.
  if (fits && status != CAIRO_STATUS_SUCCESS)
  {
    error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return fits;
}

} // namespace corvelmanual
