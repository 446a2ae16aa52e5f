/*
 * Judges whether the third description line can stand after the blank line shown above it, and
 * writes a warning when it cannot. The warning only reports: the fields are left as they are.
 */
#include "roamr-data/compose/description_break.h"

#include <string_view>

#include "platform/system/blank_trim.h"
#include "roamr-data/base/tool_message.h"

namespace wayfarlex::data {
namespace {

bool endsSentence(std::string_view text) {
  // Closing quotes and brackets are peeled off first, so `(see map.)` ends a sentence through its
  // full stop.
  while (!text.empty() && std::string_view("\"')]").find(text.back()) != std::string_view::npos) {
    text.remove_suffix(1);
  }
  return !text.empty() && std::string_view(".!?").find(text.back()) != std::string_view::npos;
}

// The first line after the screen's blank one.
constexpr size_t kThirdLine = slot::kDesc1 + field::kDescLinesBeforeBlank;

}  // namespace

bool thirdLineStartsSentence(const ListingFields& fields) {
  const std::string_view third = trimBlanks(fields[kThirdLine]);
  if (third.empty()) return true;
  std::string_view before;
  // Climbs to the nearest line with text, so with desc2 blank it is desc1 that must end the
  // sentence.
  for (size_t line = kThirdLine; line > slot::kDesc1 && before.empty(); --line) {
    before = trimBlanks(fields[line - 1]);
  }
  // With nothing above it the third line starts the text, whatever its first letter.
  if (before.empty()) return true;
  // Only a to z count as small letters; a digit or an opening quote passes.
  if (third.front() >= 'a' && third.front() <= 'z') return false;
  return endsSentence(before);
}

void warnOfSentenceAcrossBreak(const std::filesystem::path& file, int32_t number,
                               const ListingFields& fields, std::ostream& out) {
  if (thirdLineStartsSentence(fields)) return;
  out << kTool << file.string() << ": listing " << number << ": desc3: warning: does not start a "
      << "sentence, but the screen and the report put a blank line before it\n";
}

}  // namespace wayfarlex::data
