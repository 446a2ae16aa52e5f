#include "roamr-data/commands/command_words.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "roamr-data/base/ascii_case.h"

namespace wayfarlex::data {
namespace {

// getopt_long's code of an option without a short name: past every char.
constexpr int kFirstLongCode = 256;

std::string shownName(const OptionEntry& option) {
  return option.shortName != 0 && option.longName.empty() ? std::string("-") + option.shortName
                                                          : "--" + std::string(option.longName);
}

std::string choicesText(const std::vector<std::string>& choices) {
  std::string text;
  for (size_t i = 0; i < choices.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
  }
  return text;
}

// The value as its choice is written, or a problem.
std::string takeValue(const OptionEntry& option, const char* given, ParsedWords& parsed) {
  std::string value = given == nullptr ? std::string() : std::string(given);
  if (option.choices.empty()) return value;
  for (const std::string& choice : option.choices) {
    if (sameInAnyCase(choice, value)) return choice;
  }
  parsed.problem = shownName(option) + "=" + value + " is none of " + choicesText(option.choices);
  return value;
}

// What is wrong with a word getopt_long did not take: a flag given a value, or an option the
// command has not. optopt holds the letter of a short option.
std::string unknownOption(const CommandEntry& command,
                          const std::vector<const OptionEntry*>& options, std::string_view word) {
  if (!word.starts_with("--")) {
    return "unknown option -" + std::string(1, static_cast<char>(optopt)) + " for " +
           std::string(command.name);
  }
  const size_t equals = word.find('=');
  const std::string_view name =
      word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
  std::string starting;  // the options the word could be short for
  for (const OptionEntry* option : options) {
    if (equals != std::string_view::npos && option->longName == name && option->valueName.empty()) {
      return "--" + std::string(name) + " takes no value";
    }
    if (option->longName.starts_with(name)) {
      starting += (starting.empty() ? "--" : " or --") + std::string(option->longName);
    }
  }
  if (starting.find(" or ") != std::string::npos) {
    return "--" + std::string(name) + " could be " + starting;
  }
  return "unknown option " + std::string(word) + " for " + std::string(command.name);
}

}  // namespace

ParsedWords parseCommandWords(const CommandEntry& command, std::span<const std::string> words) {
  std::vector<const OptionEntry*> options;
  for (const OptionEntry& option : command.options) options.push_back(&option);
  for (const OptionEntry& option : commonOptions()) options.push_back(&option);

  std::string shortOptions = ":";  // a missing value is told apart from an unknown option
  std::vector<option> longOptions;
  std::vector<int> codes;
  for (size_t i = 0; i < options.size(); ++i) {
    const OptionEntry& entry = *options[i];
    const int code = entry.shortName != 0 ? entry.shortName : kFirstLongCode + static_cast<int>(i);
    codes.push_back(code);
    const int argument = entry.valueName.empty() ? no_argument : required_argument;
    if (entry.shortName != 0) {
      shortOptions += entry.shortName;
      if (argument == required_argument) shortOptions += ':';
    }
    if (!entry.longName.empty()) {
      longOptions.push_back({entry.longName.data(), argument, nullptr, code});
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long wants a writable argv: copies of the words, the command's name first. The long
  // names it points at are string literals of the entries.
  std::vector<std::string> storage(words.begin(), words.end());
  storage.insert(storage.begin(), std::string(command.name));
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);

  ParsedWords parsed;
  optind = 0;  // start afresh: glibc's getopt keeps its state between calls
  opterr = 0;  // the problems are told by the caller, on its own stream
  const int argc = static_cast<int>(storage.size());
  for (;;) {
    const int code =
        getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == ':') {
      if (parsed.problem.empty())
        parsed.problem = "an option needs a value: " + std::string(argv[optind - 1]);
      continue;
    }
    const auto found = std::ranges::find(codes, code);
    if (code == '?' || found == codes.end()) {
      if (parsed.problem.empty())
        parsed.problem = unknownOption(command, options, argv[optind - 1]);
      continue;
    }
    const OptionEntry& entry = *options[static_cast<size_t>(found - codes.begin())];
    if (entry.longName == "help") {
      parsed.help = true;
      continue;
    }
    if (parsed.words.has(entry.longName) && !entry.repeatable && parsed.problem.empty()) {
      parsed.problem = shownName(entry) + " given twice";
    }
    const std::string value = takeValue(entry, entry.valueName.empty() ? nullptr : optarg, parsed);
    parsed.words.add(entry.longName, value);
  }
  for (int i = optind; i < argc; ++i) parsed.words.operands.emplace_back(argv[i]);
  if (parsed.help || !parsed.problem.empty()) return parsed;

  const size_t count = parsed.words.operands.size();
  if (count < command.fewestOperands) {
    parsed.problem = std::string(command.name) + " needs " + std::string(command.missingOperand);
  } else if (count > command.mostOperands) {
    parsed.problem = "too many operands for " + std::string(command.name) + ": " +
                     parsed.words.operands[command.mostOperands];
  } else {
    for (const OptionEntry* entry : options) {
      if (entry->required && !parsed.words.has(entry->longName)) {
        parsed.problem = std::string(command.name) + " needs " +
                         (entry->shortName != 0 ? std::string("-") + entry->shortName
                                                : "--" + std::string(entry->longName)) +
                         " " + std::string(entry->valueName);
        break;
      }
    }
  }
  return parsed;
}

}  // namespace wayfarlex::data
