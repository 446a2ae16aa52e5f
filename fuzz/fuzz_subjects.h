#pragma once

// The subject list entry a fuzz target's input byte picks, as the criteria form offers them.

#include <cstdint>
#include <string>

#include "listing/subject_vocabulary.h"

namespace wayfarlex::fuzz {

// "all subjects", "not used" (twice as likely) or one of the 17 subjects.
inline std::string subjectFor(uint8_t byte) {
  switch (byte % 20) {
    case 0:
      return "all subjects";
    case 1:
    case 2:
      return "not used";
    default:
      return std::string(kSubjectNames[(byte % 20) - 3]);
  }
}

}  // namespace wayfarlex::fuzz
