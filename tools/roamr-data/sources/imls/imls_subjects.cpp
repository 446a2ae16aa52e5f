/*
 * Derives an institution's subjects from its discipline code and its name. The code's table row
 * gives the first subject and says whether MUSEUM follows; then the name is split into words and
 * compared with the clue table, whose order decides which subjects get the places left. One helper
 * adds them all and keeps the list short and free of repeats.
 */
#include "roamr-data/sources/imls/imls_subjects.h"

#include <algorithm>
#include <array>
#include <string>

namespace wayfarlex::data {
namespace {

constexpr size_t kMostSubjects = 3;

struct Discipline {
  std::string_view code;
  std::string_view subject;
  bool museum;  // museums of every kind are found under MUSEUM as well
};

// CMU and GMU have MUSEUM as their own subject, so the flag adds nothing more for them.
constexpr std::array<Discipline, 9> kDisciplines = {{
    {"ART", "ART", true},
    {"BOT", "BOTANIC GARDEN", false},
    {"CMU", "MUSEUM", true},
    {"GMU", "MUSEUM", true},
    {"HSC", "HISTORY", false},
    {"HST", "HISTORY", true},
    {"NAT", "NATURE", true},
    {"SCI", "SCIENCE", true},
    {"ZAW", "ZOO", false},
}};

// A subject and the words or two-word phrases of a name that show it.
struct NameClue {
  std::string_view subject;
  std::vector<std::string_view> words;
};

// The order is a priority: when places run out, the later subjects are dropped.
const std::array<NameClue, 10>& nameClues() {
  static const std::array<NameClue, 10> kClues = {{
      {"AQUARIUM", {"AQUARIUM", "AQUARIUMS"}},
      {"RAILROAD", {"RAILROAD", "RAILROADS", "RAILWAY", "RAILWAYS", "TRAIN", "TRAINS"}},
      {"AVIATION", {"AVIATION", "AIR", "AEROSPACE", "FLIGHT"}},
      {"MARITIME", {"MARITIME", "NAVAL", "SHIP", "SHIPS", "LIGHTHOUSE", "LIGHTHOUSES"}},
      {"AUTOMOBILES", {"AUTO", "AUTOMOBILE", "AUTOMOBILES", "CAR MUSEUM"}},
      {"ASTRONOMY", {"PLANETARIUM", "OBSERVATORY"}},
      {"CAVE", {"CAVE", "CAVES", "CAVERN", "CAVERNS"}},
      {"WILDLIFE REFUGE", {"WILDLIFE REFUGE"}},
      {"PARK", {"PARK"}},
      {"AMUSEMENT PARK", {"AMUSEMENT PARK"}},
  }};
  return kClues;
}

// Bytes from 0x80 up count as letters, so an accented letter does not split a word. The cast is
// needed because char may be signed, which would make those bytes negative.
bool isWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || byte >= 0x80;
}

// Punctuation separates like a blank: "ST. MARY'S" gives ST, MARY and S.
std::vector<std::string> wordsOf(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : name) {
    if (isWordByte(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  // The last word has no separator after it to push it.
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
  return words;
}

// Whether `clue` (one word, or two separated by a blank) occurs in `words`. PARK alone does not
// count inside AMUSEMENT PARK, which has its own subject.
bool hasClue(const std::vector<std::string>& words, std::string_view clue) {
  // A two-word clue needs neighbouring words, whatever stood between them: "WILDLIFE-REFUGE"
  // matches WILDLIFE REFUGE.
  const size_t blank = clue.find(' ');
  for (size_t i = 0; i < words.size(); ++i) {
    if (blank == std::string_view::npos) {
      if (words[i] == clue && !(clue == "PARK" && i > 0 && words[i - 1] == "AMUSEMENT")) {
        return true;
      }
    } else if (i + 1 < words.size() && words[i] == clue.substr(0, blank) &&
               words[i + 1] == clue.substr(blank + 1)) {
      return true;
    }
  }
  return false;
}

// A repeat, or a subject beyond the limit, is dropped silently, so callers need not check.
void add(std::vector<std::string_view>& subjects, std::string_view subject) {
  if (subjects.size() < kMostSubjects &&
      std::find(subjects.begin(), subjects.end(), subject) == subjects.end()) {
    subjects.push_back(subject);
  }
}

}  // namespace

// ART with "RAILROAD AND AIR PARK" gives ART, MUSEUM and RAILROAD; AVIATION and PARK match too but
// find the list full. ZAW with "ZOO AND AQUARIUM" gives ZOO and AQUARIUM.
std::vector<std::string_view> imlsSubjects(std::string_view discipline, std::string_view name) {
  std::vector<std::string_view> subjects;
  const auto* found = std::find_if(kDisciplines.begin(), kDisciplines.end(),
                                   [&](const Discipline& d) { return d.code == discipline; });
  // The name is not looked at without a known code, so clue words alone never give a subject.
  if (found == kDisciplines.end()) {
    return subjects;
  }
  add(subjects, found->subject);
  if (found->museum) {
    add(subjects, "MUSEUM");
  }
  const std::vector<std::string> words = wordsOf(name);
  for (const NameClue& clue : nameClues()) {
    if (std::any_of(clue.words.begin(), clue.words.end(),
                    [&](std::string_view w) { return hasClue(words, w); })) {
      add(subjects, clue.subject);
    }
  }
  return subjects;
}

}  // namespace wayfarlex::data
