#include "roamr-data/compose/description_layout.h"

#include "listing/listing_record.h"
#include "roamr-data/compose/text_fitting.h"

namespace wayfarlex::data {
namespace {

constexpr auto kWidth = static_cast<size_t>(field::kDescLineWidth);
constexpr auto kLineCount = static_cast<size_t>(field::kDescLineCount);
constexpr auto kBeforeBlank = static_cast<size_t>(field::kDescLinesBeforeBlank);

}  // namespace

void DescriptionLayout::addParagraph(std::string_view paragraph) {
  std::vector<std::string> lines = wrapLines(paragraph, kWidth);
  const size_t used = lines_.size();
  if (used < kBeforeBlank && used + lines.size() > kBeforeBlank) {
    if (const size_t cut = used == 0 ? sentenceCut(paragraph) : 0; cut != 0) {
      place(wrapLines(paragraph.substr(0, cut), kWidth));
      lines_.resize(kBeforeBlank);
      lines = wrapLines(paragraph.substr(cut), kWidth);
    } else if (used > 0 || lines.size() <= kLineCount - kBeforeBlank) {
      // The paragraph starts after the blank line, whole. A first one with no sentence end
      // before it and too long for the lines there runs on across it, as cutting would lose text.
      lines_.resize(kBeforeBlank);
    }
  }
  place(std::move(lines));
}

void DescriptionLayout::addCell(std::string_view cell) {
  if (cell.size() <= kWidth) {
    place({std::string(cell)});
  } else {
    addParagraph(cell);
  }
}

std::vector<std::string> DescriptionLayout::lines() const {
  std::vector<std::string> lines = lines_;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void DescriptionLayout::place(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    if (lines_.size() == kLineCount) {
      if (!line.empty()) ++lost_;
      continue;
    }
    lines_.push_back(std::move(line));
  }
}

// Where the last sentence that ends before the blank line ends (after its "."), or 0.
size_t DescriptionLayout::sentenceCut(std::string_view paragraph) {
  size_t best = 0;
  for (size_t at = paragraph.find_first_of(".!?"); at != std::string_view::npos;
       at = paragraph.find_first_of(".!?", at + 1)) {
    if (at + 1 >= paragraph.size() || paragraph[at + 1] != ' ') continue;
    if (wrapLines(paragraph.substr(0, at + 1), kWidth).size() > kBeforeBlank) break;
    best = at + 1;
  }
  return best;
}

}  // namespace wayfarlex::data
