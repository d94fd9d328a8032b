#pragma once
// The manual's text format: a small markup of our own, kept in the repository as plain text.
//
//   title: CorvelV2                  the document's title (once, before the first section)
//   subtitle: ...                    a line under the title (optional)
//   # Heading                        a section; every section is printed on a page of its own
//   ## Heading                       a heading inside a section
//   text lines                       a paragraph; consecutive lines join, a blank line ends it
//   - item                           a bullet item; indented lines that follow continue it
//   | a | b | c |                    a table row; the first row of a table is its header
//   // remark                        ignored
#include <string>
#include <string_view>
#include <vector>

namespace corvelmanual
{

struct Block
{
  enum class Kind
  {
    Heading,
    Paragraph,
    Bullet,
    Table,
  };
  Kind kind = Kind::Paragraph;
  std::string text;                           // heading, paragraph and bullet
  std::vector<std::vector<std::string>> rows; // table: the header row first
};

struct Section
{
  std::string title;
  std::vector<Block> blocks;
};

struct Manual
{
  std::string title;
  std::string subtitle;
  std::vector<Section> sections;
};

// False with the line number and the reason in error for text the format does not allow: content
// before the first section, a table row with a different number of cells than its header, an
// empty heading, a missing title or no section at all.
bool ParseManual(std::string_view text, Manual& manual, std::string& error);

} // namespace corvelmanual
