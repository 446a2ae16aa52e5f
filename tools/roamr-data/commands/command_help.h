#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "roamr-data/commands/command_entry.h"

namespace wayfarlex::data {

// The widest line of any help: a terminal of 80 columns shows each whole.
inline constexpr size_t kHelpColumns = 80;

// `text` broken between words into lines of at most kHelpColumns, the first after `first`, the
// others after `rest`; each paragraph (a line of `text`) starts a new line. A word longer than
// a line is left whole.
std::string wrapped(std::string_view text, std::string_view first, std::string_view rest);

// "roamr-data build [OPTION]... LISTINGS.csv -o ROAMR.RL", wrapped.
std::string usageLine(const CommandEntry& command);

// A command's --help: its usage, its description and its options, each one a row.
std::string commandHelp(const CommandEntry& command);

// The usage of every command, as a fault of usage shows it.
std::string toolUsage(std::span<const CommandEntry> commands);

// roamr-data --help: the usage, each command in one line, and the conventions they share.
std::string toolHelp(std::span<const CommandEntry> commands);

// How an option is written in help: "-o, --output=FILE", "    --count", " --sort=distance|listing"
// (the choices in place of the value's name).
std::string optionSynopsis(const OptionEntry& option);

}  // namespace wayfarlex::data
