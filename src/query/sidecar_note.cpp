#include "query/sidecar_note.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace wayfarlex {
namespace {

// A path as the shell takes it back: quoted unless it is plainly safe.
std::string shellWord(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("/._-+,=:@", c);
  });
  if (plain) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string sidecarNote(SidecarStatus status, const std::filesystem::path& dataFile) {
  // In full: the command must work from wherever the user is when reading it.
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(dataFile, error).lexically_normal();
  if (error) full = dataFile;
  const char* why = nullptr;
  switch (status) {
    case SidecarStatus::kAbsent:
    case SidecarStatus::kMatches:
      return {};
    case SidecarStatus::kStale:
      why = "was made for another version of";
      break;
    case SidecarStatus::kOtherVersion:
      why = "is of another format version than this program reads, beside";
      break;
    case SidecarStatus::kDamaged:
      why = "is damaged, beside";
      break;
    case SidecarStatus::kUnreadable:
    case SidecarStatus::kNotAFile: {
      const SidecarTrouble trouble = sidecarTrouble(full);
      // Gone or mended since it was looked at: nothing to tell.
      if (trouble.what.empty()) return {};
      return trouble.what + ", beside " + full.string() + ", and was not used; " +
             (trouble.replaceable ? "renew it with: roamr-data index "
                                  : "remove it, then roamr-data index ") +
             shellWord(full.string());
    }
  }
  return sidecarPathFor(full).string() + " " + why + " " + full.string() +
         " and was not used; renew it with: roamr-data index " + shellWord(full.string());
}

}  // namespace wayfarlex
