/*
 * Turns the words after the program name into one call of a command. Help and version are answered
 * first; otherwise the remaining words are split into operands and option values, and the command
 * runs only if its name, operand count and options all fit. Whatever does not fit falls through to
 * the usage text and its own exit status, so the commands are not called with a missing output or
 * an unreadable number.
 */
#include "roamr-data/command_line.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <vector>

#include "roamr-data/build_command.h"
#include "roamr-data/check_command.h"
#include "roamr-data/dump_command.h"
#include "roamr-data/generate_command.h"
#include "roamr-data/imls_import.h"
#include "wayfarlex_version.h"

namespace wayfarlex::data {
namespace {

constexpr std::string_view kUsage =
    "usage: roamr-data build LISTINGS.csv -o ROAMR.RL\n"
    "       roamr-data dump ROAMR.RL > LISTINGS.csv\n"
    "       roamr-data check ROAMR.RL\n"
    "       roamr-data import-imls FILE... -o ROAMR.RL\n"
    "       roamr-data generate COUNT -o ROAMR.RL [--seed N]\n"
    "\n"
    "build     writes the listings of a UTF-8 CSV (header subject1,subject2,subject3,name,\n"
    "          street,city,state,zip,area_code,phone,desc1,...,desc12,latitude,longitude;\n"
    "          degrees signed, west negative) into a data file; any fault is reported as\n"
    "          FILE:ROW:COLUMN: reason and nothing is written\n"
    "dump      writes a data file's listings as that CSV to standard output\n"
    "check     reads every listing and reports bytes that decode to nothing, unknown\n"
    "          subjects and unreadable coordinates; exit status 1 if any\n"
    "import-imls  makes listings of Museum Universe Data Files (Windows-1252 CSV)\n"
    "generate  writes COUNT synthetic listings for benchmarks, the same for the same seed\n";

// Distinct from the 1 that build and check return for a failure, so a script can tell a mistyped
// command from a bad file.
constexpr int kUsageStatus = 2;

int usage(std::ostream& err) {
  err << kUsage;
  return kUsageStatus;
}

// The whole text must be the number: "12x", "", " 5" and "+5" give nothing, and so does a value
// too large for the type. An unsigned type also refuses "-5".
template <typename Number>
std::optional<Number> parseNumber(const std::string& text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The words of a command: operands, and the values of -o and --seed.
struct CommandWords {
  std::vector<std::string> operands;
  // Empty means the option was not given, which the commands that take no output or seed check
  // for.
  std::optional<std::string> output;
  std::optional<std::string> seed;
  bool ok = true;
};

// Options may stand before, between or after the operands: "100 -o a.rl --seed 7" gives the
// operand 100, the output a.rl and the seed 7. After a fault the scan goes on, but ok stays false
// and the caller then uses none of the result.
CommandWords splitWords(std::span<const std::string> words) {
  CommandWords result;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Points at the member of result that the next word will fill.
    std::optional<std::string>* option = nullptr;
    if (word == "-o" || word == "--output") {
      option = &result.output;
    } else if (word == "--seed") {
      option = &result.seed;
    } else if (word.size() > 1 && word.front() == '-') {
      // An unknown option. A lone "-" does not come here but counts as an operand, and the size
      // test also keeps front() off an empty word.
      result.ok = false;
      continue;
    } else {
      result.operands.push_back(word);
      continue;
    }
    // An option needs a word after it and may be given once. That word is taken whatever it looks
    // like, so "-o --seed" names an output called --seed.
    if (i + 1 == words.size() || option->has_value()) {
      result.ok = false;
      continue;
    }
    *option = words[++i];
  }
  return result;
}

}  // namespace

int runDataTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    return usage(err);
  }
  const std::string& command = args.front();
  // Tested before the words are split, so anything after it is ignored. Help that was asked for
  // goes to standard output with status 0, unlike the usage after a fault.
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return 0;
  }
  if (command == "--version" || command == "-V") {
    out << "roamr-data (Wayfarlex) " << kVersion << "\n";
    return 0;
  }
  const CommandWords words = splitWords(args.subspan(1));
  if (!words.ok) {
    return usage(err);
  }
  const std::vector<std::string>& operands = words.operands;
  // Only generate takes a seed; with the other commands --seed is a usage fault rather than being
  // ignored.
  const bool seedless = !words.seed.has_value();
  if (command == "build" && operands.size() == 1 && words.output && seedless) {
    return buildCommand(operands[0], *words.output, err);
  }
  if (command == "dump" && operands.size() == 1 && !words.output && seedless) {
    return dumpCommand(operands[0], out, err);
  }
  if (command == "check" && operands.size() == 1 && !words.output && seedless) {
    return checkCommand(operands[0], out);
  }
  if (command == "import-imls" && !operands.empty() && words.output && seedless) {
    const std::vector<std::filesystem::path> inputs(operands.begin(), operands.end());
    return importImlsCommand(inputs, *words.output, err);
  }
  if (command == "generate" && operands.size() == 1 && words.output) {
    const std::optional<int64_t> count = parseNumber<int64_t>(operands[0]);
    // Without --seed the seed is 1, so plain runs repeat each other. A seed that is given but does
    // not parse leaves this empty and ends in the usage text, not in the default.
    const std::optional<uint64_t> seed =
        words.seed ? parseNumber<uint64_t>(*words.seed) : std::optional<uint64_t>(1);
    // A count of 0 is accepted.
    if (count && *count >= 0 && seed) {
      return generateCommand(*count, *words.output, *seed, err);
    }
  }
  // Reached by an unknown command and by a known one with the wrong operands, options or numbers.
  return usage(err);
}

}  // namespace wayfarlex::data
