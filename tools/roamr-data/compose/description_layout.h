#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wayfarlex::data {

// The lines desc1 to desc12 of one listing, filled in order. Text longer than a line is wrapped
// at blanks; a paragraph that would run across the blank line the screen and the report put
// after the first lines (field::kDescLinesBeforeBlank) starts after it instead, and the first
// paragraph is cut there at the end of a sentence when one ends before it; with none, it starts
// after the blank line too when it fits in the lines there. So the third line starts a sentence
// as check wants it (thirdLineStartsSentence), but for a paragraph too long for the lines after
// the blank, which runs on across it rather than lose text.
class DescriptionLayout {
 public:
  // A paragraph of free text, wrapped onto the next lines.
  void addParagraph(std::string_view paragraph);
  // A table's cell for the next line: kept as written when it fits one line (an empty one
  // keeps its line empty), else laid out as a paragraph.
  void addCell(std::string_view cell);

  // The lines, without the empty ones at the end.
  std::vector<std::string> lines() const;
  // Lines that did not fit in the twelve.
  size_t linesLost() const { return lost_; }

 private:
  void place(std::vector<std::string> lines);
  static size_t sentenceCut(std::string_view paragraph);

  std::vector<std::string> lines_;
  size_t lost_ = 0;
};

}  // namespace wayfarlex::data
