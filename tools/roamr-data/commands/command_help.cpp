#include "roamr-data/commands/command_help.h"

#include <algorithm>

namespace wayfarlex::data {
namespace {

// Where the help of an option starts, past the widest synopsis most options have.
constexpr size_t kOptionHelpColumn = 25;

std::string indentOf(size_t width) { return std::string(width, ' '); }

// The widest name a row of a paragraph may have before its text.
constexpr size_t kWidestRowName = 20;

// Where the lines of a paragraph after its first start: under the text after its name when it
// is laid out as a row ("  csv      the columns..."), else where it starts.
size_t hangingIndent(std::string_view paragraph) {
  const size_t start = paragraph.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  const size_t gap = paragraph.find("  ", start);
  if (gap == std::string_view::npos || gap > kWidestRowName) return start;
  const size_t column = paragraph.find_first_not_of(' ', gap);
  return column == std::string_view::npos ? start : column;
}

}  // namespace

std::string wrapped(std::string_view text, std::string_view first, std::string_view rest) {
  std::string out;
  bool firstLine = true;
  while (true) {
    const size_t end = text.find('\n');
    const std::string_view paragraph = text.substr(0, end);
    const std::string lead(firstLine ? first : rest);
    const size_t hang = hangingIndent(paragraph);
    // The blanks of the paragraph are kept as written up to the first line's end; words are
    // broken between lines only there.
    std::string line = lead;
    size_t at = 0;
    while (at < paragraph.size()) {
      const size_t wordStart = paragraph.find_first_not_of(' ', at);
      if (wordStart == std::string_view::npos) break;
      const size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
      const std::string_view blanks = paragraph.substr(at, wordStart - at);
      const std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
      const bool lineHasWord =
          line.size() > lead.size() && line.find_first_not_of(' ') != line.npos;
      if (lineHasWord && line.size() + blanks.size() + word.size() > kHelpColumns) {
        out += line + '\n';
        line = std::string(rest) + indentOf(hang);
      } else {
        line += blanks;
      }
      line += word;
      at = wordEnd;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + '\n';
    firstLine = false;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

std::string optionSynopsis(const OptionEntry& option) {
  std::string text = option.shortName != 0 ? std::string("-") + option.shortName : "  ";
  if (!option.longName.empty()) {
    text += option.shortName != 0 ? ", --" : "  --";
    text += option.longName;
    // The choices themselves, when there are some: what completion offers after the option.
    std::string value(option.valueName);
    if (!option.choices.empty()) {
      value.clear();
      for (const std::string& choice : option.choices) value += (value.empty() ? "" : "|") + choice;
    }
    if (!value.empty()) text += "=" + value;
  } else if (!option.valueName.empty()) {
    text += " " + std::string(option.valueName);
  }
  return text;
}

std::string usageLine(const CommandEntry& command) {
  std::string words = "roamr-data " + std::string(command.name) + " [OPTION]...";
  if (!command.operands.empty()) words += " " + std::string(command.operands);
  for (const OptionEntry& option : command.options) {
    if (!option.required) continue;
    words += option.shortName != 0 ? std::string(" -") + option.shortName
                                   : " --" + std::string(option.longName);
    words += " " + std::string(option.valueName);
  }
  // The words of a usage stay together: a break goes only between them.
  return words;
}

std::string commandHelp(const CommandEntry& command) {
  std::string help = wrapped(usageLine(command), "usage: ", "         ");
  help += wrapped(command.description, "", "");
  help += "Options:\n";
  const auto row = [&](const OptionEntry& option) {
    std::string synopsis = "  " + optionSynopsis(option);
    if (synopsis.size() + 2 > kOptionHelpColumn) {
      help += synopsis + '\n';
      synopsis.clear();
    }
    synopsis.resize(kOptionHelpColumn, ' ');
    help += wrapped(option.help, synopsis, indentOf(kOptionHelpColumn));
  };
  std::ranges::for_each(command.options, row);
  std::ranges::for_each(commonOptions(), row);
  return help;
}

std::string toolUsage(std::span<const CommandEntry> commands) {
  std::string usage;
  for (const CommandEntry& command : commands) {
    usage += wrapped(usageLine(command), usage.empty() ? "usage: " : "       ", "           ");
  }
  usage += "       roamr-data COMMAND --help | --help | --version\n";
  return usage;
}

std::string toolHelp(std::span<const CommandEntry> commands) {
  std::string help = toolUsage(commands);
  help += "Builds, dumps, checks, indexes and searches the listing files of roamr.\n";
  help += "Commands:\n";
  size_t widest = 0;
  for (const CommandEntry& command : commands) widest = std::max(widest, command.name.size());
  for (const CommandEntry& command : commands) {
    std::string name = "  " + std::string(command.name);
    name.resize(widest + 4, ' ');
    help += wrapped(command.summary, name, indentOf(widest + 4));
  }
  help += wrapped(
      "Every command: - for an input is standard input, -o - is standard output, -- ends the "
      "options, -q or --quiet leaves only errors, and option values go in any case. An output's "
      "format follows its ending unless --format names one.\n"
      "roamr-data COMMAND --help shows a command's options; roamr-data(1) tells all.",
      "", "");
  return help;
}

}  // namespace wayfarlex::data
