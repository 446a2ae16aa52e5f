/*
 * Fits text to a width by cutting or wrapping it at blanks, and cuts inside a word when no blank
 * serves.
 */
#include "roamr-data/compose/text_fitting.h"

#include <utility>

namespace wayfarlex::data {
namespace {

constexpr std::string_view kDangling = " -,&/;:";

std::string_view trimBack(std::string_view text, std::string_view characters) {
  const size_t end = text.find_last_not_of(characters);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

std::string shortenAtWord(std::string_view text, size_t width) {
  if (text.size() <= width) {
    return std::string(text);
  }
  // A blank right after the last kept character is a word boundary too.
  const size_t blank = text.rfind(' ', width);
  if (blank != std::string_view::npos) {
    // "Parks & Gardens" at width 10 is cut at the blank after "&", and the trim then leaves
    // "Parks". If nothing but joining marks stood before the blank, the plain cut below is used.
    const std::string_view kept = trimBack(text.substr(0, blank), kDangling);
    if (!kept.empty()) {
      return std::string(kept);
    }
  }
  return std::string(trimBack(text.substr(0, width), " "));
}

std::vector<std::string> wrapLines(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
      break;
    }
    text.remove_prefix(start);
    if (text.size() <= width) {
      lines.emplace_back(text);
      break;
    }
    // The search may hit the blank just past a full line. The width must be at least 1, or a pass
    // would remove nothing and the loop would not end. "abcdefgh ij" at width 4 gives "abcd",
    // "efgh" and "ij".
    size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) {
      cut = width;
    }
    lines.emplace_back(trimBack(text.substr(0, cut), " "));
    text.remove_prefix(cut);
  }
  return lines;
}

std::optional<std::string> fitField(ListingFields& listing, size_t fieldSlot, std::string text) {
  const auto width = static_cast<size_t>(allFields()[fieldSlot].width);
  if (text.size() <= width) {
    listing[fieldSlot] = std::move(text);
    return std::nullopt;
  }
  listing[fieldSlot] = shortenAtWord(text, width);
  // Still the whole text, since shortenAtWord worked on a view of it.
  return text;
}

}  // namespace wayfarlex::data
