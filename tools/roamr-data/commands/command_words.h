#pragma once

#include <span>
#include <string>

#include "roamr-data/commands/command_entry.h"

namespace wayfarlex::data {

// What a command's words are: the words themselves, a request for help, or a fault of usage.
struct ParsedWords {
  CommandWords words;
  bool help = false;
  std::string problem;  // set when the words are no valid command
};

// The one parser of every command, as GNU getopt_long reads words: options before, between or
// after the operands, --name=VALUE or --name VALUE, -oVALUE or -o VALUE, -- ending the options,
// - an operand (standard input). A value from an option's choices is taken in any case and
// given back as the choice is written. `words` are those after the command's name.
ParsedWords parseCommandWords(const CommandEntry& command, std::span<const std::string> words);

}  // namespace wayfarlex::data
