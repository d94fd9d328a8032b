/*
 * Parses the manual's markup into a Manual in one pass over its lines. Each trimmed line is sorted
 * by its leading characters, and a pointer to the open block lets later lines extend a paragraph,
 * an indented bullet or a table. The first rule the text breaks ends the parse with a numbered
 * error; the title and a section are checked after the last line.
 */
#include "resources/manual/ManualMarkup.h"

namespace corvelmanual
{

namespace
{

// Strips spaces, tabs and carriage returns from both ends, so CRLF text parses like LF text; an
// all-blank input gives an empty view.
std::string_view Trim(std::string_view s)
{
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
  return s.substr(0, prefix.size()) == prefix;
}

// Expects a line whose first non-blank character is a bar. Example: "|a||b|" gives "a", "", "b"; a
// lone "|" gives one empty cell.
std::vector<std::string> SplitRow(std::string_view row)
{
  // "| a | b |": the outer bars frame the row; cells are what lies between bars.
  row = Trim(row);
  row.remove_prefix(1);
  if (!row.empty() && row.back() == '|') row.remove_suffix(1);
  std::vector<std::string> cells;
  size_t start = 0;
  while (true)
  {
    const size_t bar = row.find('|', start);
    cells.emplace_back(Trim(row.substr(start, bar == std::string_view::npos ? bar : bar - start)));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return cells;
}

void Append(std::string& text, std::string_view more)
{
  if (!text.empty()) text += ' ';
  text += more;
}

} // namespace

bool ParseManual(std::string_view text, Manual& manual, std::string& error)
{
  manual = {};
  Block* open = nullptr; // the paragraph, bullet or table that the next line may continue
  int lineNumber = 0;
  auto fail = [&](const std::string& reason)
  {
    error = "line " + std::to_string(lineNumber) + ": " + reason;
    return false;
  };

  size_t position = 0;
  // Runs once past the last newline so a final line without one is read; text ending in a newline
  // adds one empty line, which only closes the open block.
  while (position <= text.size())
  {
    const size_t end = text.find('\n', position);
    const std::string_view raw =
        text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    position = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    const std::string_view line = Trim(raw);

    // Remarks are skipped before the blank-line test, so they do not end an open paragraph.
    if (StartsWith(line, "//")) continue;
    if (line.empty())
    {
      open = nullptr;
      continue;
    }
    if (StartsWith(line, "title:") || StartsWith(line, "subtitle:"))
    {
      if (!manual.sections.empty()) return fail("the title belongs before the first section");
      const bool isTitle = StartsWith(line, "title:");
      (isTitle ? manual.title : manual.subtitle) = Trim(line.substr(isTitle ? 6 : 9));
      continue;
    }
    if (StartsWith(line, "#"))
    {
      const bool sub = StartsWith(line, "##");
      const std::string_view heading = Trim(line.substr(sub ? 2 : 1));
      if (heading.empty()) return fail("a heading without text");
      open = nullptr;
      if (!sub)
      {
        manual.sections.push_back({std::string(heading), {}});
        continue;
      }
      if (manual.sections.empty()) return fail("text before the first section");
      manual.sections.back().blocks.push_back({Block::Kind::Heading, std::string(heading), {}});
      continue;
    }
    if (manual.sections.empty()) return fail("text before the first section");
    std::vector<Block>& blocks = manual.sections.back().blocks;

    if (StartsWith(line, "|"))
    {
      std::vector<std::string> cells = SplitRow(line);
      if (!open || open->kind != Block::Kind::Table)
      {
        // Only a row with no table open starts a table and becomes its header; later rows must
        // match its cell count.
        blocks.push_back({Block::Kind::Table, {}, {}});
        // open only ever points at the last block of the last section: it is reset after each
        // push_back and cleared before a section is added, since either can move the vectors'
        // elements.
        open = &blocks.back();
      }
      else if (cells.size() != open->rows.front().size())
        return fail("a table row with " + std::to_string(cells.size()) + " cells under a header of " +
                    std::to_string(open->rows.front().size()));
      open->rows.push_back(std::move(cells));
      continue;
    }
    if (StartsWith(line, "- "))
    {
      blocks.push_back({Block::Kind::Bullet, std::string(Trim(line.substr(2))), {}});
      open = &blocks.back();
      continue;
    }
    // Indentation is judged on the untrimmed line; a paragraph takes any following text line, a
    // bullet only indented ones.
    const bool indented = !raw.empty() && (raw.front() == ' ' || raw.front() == '\t');
    if (open && (open->kind == Block::Kind::Paragraph || (open->kind == Block::Kind::Bullet && indented)))
    {
      Append(open->text, line);
      continue;
    }
    blocks.push_back({Block::Kind::Paragraph, std::string(line), {}});
    open = &blocks.back();
  }

  // These checks run after every line is read, so their errors carry no line number.
  if (manual.title.empty())
  {
    error = "the manual has no title line";
    return false;
  }
  if (manual.sections.empty())
  {
    error = "the manual has no section";
    return false;
  }
  return true;
}

} // namespace corvelmanual
