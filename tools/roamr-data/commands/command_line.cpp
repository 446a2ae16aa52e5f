#include "roamr-data/commands/command_line.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <vector>

#include "roamr-data/base/progress_line.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/commands/find_command.h"
#include "roamr-data/commands/generate_command.h"
#include "roamr-data/commands/index_command.h"
#include "wayfarlex_version.h"

namespace wayfarlex::data {
namespace {

constexpr std::string_view kUsage =
    "usage: roamr-data build INPUT... -o ROAMR.RL [--encoding=E] [--quiet]\n"
    "       roamr-data dump ROAMR.RL > LISTINGS.csv\n"
    "       roamr-data check [--sidecar] ROAMR.RL...\n"
    "       roamr-data import-imls FILE... -o ROAMR.RL [--quiet]\n"
    "       roamr-data import-osm FILE... -o ROAMR.RL [--quiet]\n"
    "       roamr-data generate COUNT -o ROAMR.RL [--seed N] [--quiet]\n"
    "       roamr-data index ROAMR.RL [--quiet]\n"
    "       roamr-data find [CRITERIA] [--format=F] [-o FILE] [--count] [ROAMR.RL]\n"
    "       roamr-data COMMAND --help | --help | --version\n";

enum class Command { kBuild, kDump, kCheck, kImportImls, kImportOsm, kGenerate, kIndex };

struct CommandEntry {
  Command command;
  std::string_view name;
  std::string_view help;  // after the usage line
  size_t fewestOperands;
  size_t mostOperands;
  bool output;    // takes -o FILE, and needs it
  bool seed;      // takes --seed N
  bool quiet;     // runs long enough for a progress line, which --quiet silences
  bool encoding;  // takes --encoding E
  bool sidecar;   // takes --sidecar
};

constexpr size_t kAny = static_cast<size_t>(-1);

constexpr std::array<CommandEntry, 7> kCommands = {{
    {Command::kBuild, "build",
     "usage: roamr-data build INPUT... -o ROAMR.RL [--encoding=E] [--quiet]\n"
     "Writes the listings of every input into one data file: CSV (\"-\": standard input),\n"
     "the museum files of import-imls, GeoJSON and OpenStreetMap files, in any mix; a place\n"
     "found in two inputs (names equal, within 150 m) is one listing. The first line of a CSV\n"
     "names the columns, in any order and case (Area Code for area_code): subject1,subject2,\n"
     "subject3,name,street,city,state,zip,area_code,phone,desc1,...,desc12,latitude,longitude;\n"
     "subject1, name, city, state, desc1, latitude and longitude are needed, the others may be\n"
     "left out, and other columns are ignored with a warning. Commas, semicolons or tabs\n"
     "separate the columns, told by the first line. Subjects and states in any case; ZIP+4\n"
     "and the common forms of a phone number, such as (505) 555-0102, which also fills an\n"
     "empty area code; degrees signed, west negative. Any fault is reported as\n"
     "FILE:ROW:COLUMN: reason, and then nothing is written; so is a file of fewer than 10\n"
     "listings, which the program would take for a missing one. A file named .geojson or .json\n"
     "is read as GeoJSON: what find writes, or a query tool's OpenStreetMap export, whose tags\n"
     "go through import-osm's table.\n"
     "  -o, --output=FILE  the data file to write (only a regular file is replaced)\n"
     "  --encoding=E       the CSV's character set: utf-8 (the default), windows-1252 (Excel's\n"
     "                     CSV in the US) or latin1\n"
     "  -q, --quiet        no progress line on the terminal\n",
     1, kAny, true, false, true, true, false},
    {Command::kDump, "dump",
     "usage: roamr-data dump ROAMR.RL > LISTINGS.csv\n"
     "Writes a data file's listings to standard output as the CSV that build reads. Damage is\n"
     "reported on standard error, and the exit status is then 1.\n",
     1, 1, false, false, false, false, false},
    {Command::kCheck, "check",
     "usage: roamr-data check [--sidecar] ROAMR.RL...\n"
     "Reads every listing of each file and reports bytes that decode to nothing or to control "
     "codes, unknown\n"
     "subjects, unreadable coordinates, and a file too small for the program to use, then says\n"
     "whether the column sidecar beside it (ROAMR.RLX beside ROAMR.RL) matches it. The exit\n"
     "status is 0 only when the program can use the file as it is; a missing or stale sidecar\n"
     "does not change it, as the program then reads the listings themselves.\n"
     "  --sidecar          compare the sidecar with the file entry by entry and name the first\n"
     "                     difference, which the quick match misses when a listing was edited\n"
     "                     in place and the time of change put back; the status is then 1\n"
     "                     also when the sidecar is missing or differs\n",
     1, kAny, false, false, false, false, true},
    {Command::kImportImls, "import-imls",
     "usage: roamr-data import-imls FILE... -o ROAMR.RL [--quiet]\n"
     "Makes listings of the institutions in Museum Universe Data Files (Windows-1252 CSV;\n"
     "\"-\": standard input), with a summary of what was skipped or changed.\n"
     "  -o, --output=FILE  the data file to write (only a regular file is replaced)\n"
     "  -q, --quiet        no progress line on the terminal\n",
     1, kAny, true, false, true, false, false},
    {Command::kImportOsm, "import-osm",
     "usage: roamr-data import-osm FILE... -o ROAMR.RL [--quiet]\n"
     "Makes listings of the places in OpenStreetMap files (.osm.pbf, .osm, .osm.bz2, .osm.gz):\n"
     "nodes, ways and multipolygons whose tags the table in roamr-data(1) gives a subject, in\n"
     "the 50 states and DC, with a summary of what was left out and why.\n"
     "  -o, --output=FILE  the data file to write (only a regular file is replaced)\n"
     "  -q, --quiet        no progress line on the terminal\n",
     1, kAny, true, false, true, false, false},
    {Command::kGenerate, "generate",
     "usage: roamr-data generate COUNT -o ROAMR.RL [--seed N] [--quiet]\n"
     "Writes COUNT synthetic listings for benchmarks, the same ones for the same seed.\n"
     "  -o, --output=FILE  the data file to write (only a regular file is replaced)\n"
     "  --seed=N           the seed (default 1)\n"
     "  -q, --quiet        no progress line on the terminal\n",
     1, 1, true, true, true, false, false},
    {Command::kIndex, "index",
     "usage: roamr-data index ROAMR.RL [--quiet]\n"
     "Writes the column sidecar beside a data file, its name with an X added (ROAMR.RLX beside\n"
     "ROAMR.RL, OTHER.RLX beside OTHER.RL): 56 bytes a listing, what the geography search reads\n"
     "and the stored place name, so that the searches skip the listings. build, import-imls,\n"
     "import-osm and generate write it with every file they write; the program reads it only\n"
     "while it matches the file: the same size, time of change to the nanosecond (the second\n"
     "for a copy that kept only the second) and sampled listings. A copy that keeps the time\n"
     "(cp -p, rsync -t, tar, dpkg) keeps it matching; after any other copy or an edit, run\n"
     "index again.\n"
     "  -q, --quiet        no progress line on the terminal\n",
     1, 1, false, false, true, false, false},
}};

constexpr int kUsageStatus = 2;

int usage(std::ostream& err, std::string_view problem) {
  err << "roamr-data: " << problem << '\n' << kUsage;
  return kUsageStatus;
}

template <typename Number>
std::optional<Number> parseNumber(const std::string& text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

const CommandEntry* findCommand(std::string_view name) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// What getopt_long made of a command's words.
struct CommandWords {
  std::vector<std::string> operands;
  std::optional<std::string> output;
  std::optional<std::string> seed;
  std::optional<std::string> encoding;
  bool help = false;
  bool quiet = false;
  bool sidecar = false;
  std::string problem;  // set when the words are not a valid command
};

enum OptionCode : int {
  kOutput = 'o',
  kHelp = 'h',
  kQuiet = 'q',
  kSeed = 256,
  kEncoding,
  kSidecar
};

CommandWords parseWords(const CommandEntry& entry, std::span<const std::string> words) {
  // getopt_long wants a writable argv: copies of the words, the command name first.
  std::vector<std::string> storage(words.begin(), words.end());
  storage.insert(storage.begin(), std::string(entry.name));
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);

  const option longOptions[] = {{"output", required_argument, nullptr, kOutput},
                                {"seed", required_argument, nullptr, kSeed},
                                {"help", no_argument, nullptr, kHelp},
                                {"quiet", no_argument, nullptr, kQuiet},
                                {"encoding", required_argument, nullptr, kEncoding},
                                {"sidecar", no_argument, nullptr, kSidecar},
                                {nullptr, 0, nullptr, 0}};
  CommandWords result;
  optind = 0;  // start afresh: glibc's getopt keeps its state between calls
  opterr = 0;  // the problems are told below, on our own stream
  const int argc = static_cast<int>(storage.size());
  for (;;) {
    const int code = getopt_long(argc, argv.data(), ":o:hq", longOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case kOutput:
        if (!entry.output) result.problem = std::string(entry.name) + " takes no -o";
        if (result.output) result.problem = "-o given twice";
        result.output = optarg;
        break;
      case kSeed:
        if (!entry.seed) result.problem = std::string(entry.name) + " takes no --seed";
        if (result.seed) result.problem = "--seed given twice";
        result.seed = optarg;
        break;
      case kHelp:
        result.help = true;
        break;
      case kEncoding:
        if (!entry.encoding) result.problem = std::string(entry.name) + " takes no --encoding";
        if (result.encoding) result.problem = "--encoding given twice";
        result.encoding = optarg;
        break;
      case kSidecar:
        if (!entry.sidecar) result.problem = std::string(entry.name) + " takes no --sidecar";
        result.sidecar = true;
        break;
      case kQuiet:
        if (!entry.quiet) result.problem = std::string(entry.name) + " takes no --quiet";
        result.quiet = true;
        break;
      case ':':
        result.problem = "an option needs a value: " + std::string(argv[optind - 1]);
        break;
      default:
        result.problem = "unknown option " + std::string(argv[optind - 1]);
        break;
    }
  }
  for (int i = optind; i < argc; ++i) result.operands.emplace_back(argv[i]);
  if (result.help || !result.problem.empty()) return result;
  if (result.operands.size() < entry.fewestOperands) {
    result.problem = std::string(entry.name) + " needs " +
                     (entry.command == Command::kGenerate ? "a count" : "a file");
  } else if (result.operands.size() > entry.mostOperands) {
    result.problem = "too many operands for " + std::string(entry.name);
  } else if (entry.output && !result.output) {
    result.problem = std::string(entry.name) + " needs -o FILE";
  }
  return result;
}

int runCommand(const CommandEntry& entry, const CommandWords& words, std::ostream& out,
               std::ostream& err) {
  const std::vector<std::string>& operands = words.operands;
  const bool showProgress = progressWanted(words.quiet);
  switch (entry.command) {
    case Command::kBuild: {
      BuildOptions options;
      options.showProgress = showProgress;
      if (words.encoding) {
        const std::optional<TextEncoding> encoding = textEncodingNamed(*words.encoding);
        if (!encoding) {
          return usage(
              err, "not an encoding: " + *words.encoding + "; give " + std::string(kEncodingNames));
        }
        options.encoding = *encoding;
      }
      const std::vector<std::filesystem::path> inputs(operands.begin(), operands.end());
      return buildCommand(inputs, *words.output, err, options);
    }
    case Command::kDump:
      return dumpCommand(operands[0], out, err);
    case Command::kCheck: {
      int status = 0;
      for (const std::string& file : operands) {
        if (checkCommand(file, out, words.sidecar) != 0) status = 1;
      }
      return status;
    }
    case Command::kImportImls:
    case Command::kImportOsm: {
      // Names for build, kept for the scripts that use them.
      BuildOptions options;
      options.showProgress = showProgress;
      const std::vector<std::filesystem::path> inputs(operands.begin(), operands.end());
      return buildCommand(inputs, *words.output, err, options);
    }
    case Command::kGenerate: {
      const std::optional<int64_t> count = parseNumber<int64_t>(operands[0]);
      if (!count || *count < 0) return usage(err, "not a count of listings: " + operands[0]);
      const std::optional<uint64_t> seed =
          words.seed ? parseNumber<uint64_t>(*words.seed) : std::optional<uint64_t>(1);
      if (!seed) return usage(err, "not a seed: " + *words.seed);
      return generateCommand(*count, *words.output, *seed, err, showProgress);
    }
    case Command::kIndex:
      return indexCommand(operands[0], err, showProgress);
  }
  return kUsageStatus;
}

}  // namespace

int failureStatus(std::span<const std::string> args) {
  return !args.empty() && args.front() == "find" ? 2 : 1;
}

int runDataTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    return usage(err, "no command");
  }
  const std::string& command = args.front();
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return 0;
  }
  if (command == "--version" || command == "-V") {
    out << "roamr-data (Wayfarlex) " << kVersion << '\n';
    return 0;
  }
  // find has options of its own, and grep's exit status.
  if (command == "find") return findCommand(args.subspan(1), out, err);
  const CommandEntry* entry = findCommand(command);
  if (entry == nullptr) {
    return usage(err, "unknown command " + command);
  }
  const CommandWords words = parseWords(*entry, args.subspan(1));
  if (words.help) {
    out << entry->help;
    return 0;
  }
  if (!words.problem.empty()) {
    return usage(err, words.problem);
  }
  return runCommand(*entry, words, out, err);
}

}  // namespace wayfarlex::data
