#include "roamr-data/commands/find_command.h"

#include <getopt.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "listing/data_file.h"
#include "listing/geography_table.h"
#include "platform/system/file_table.h"
#include "platform/system/runtime_error.h"
#include "query/query_run.h"
#include "query/sidecar_note.h"
#include "roamr-data/commands/find_criteria.h"
#include "roamr-data/commands/find_output.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/files/input_overwrite.h"
#include "roamr-data/files/output_file.h"

namespace wayfarlex::data {
namespace {

constexpr std::string_view kHelp =
    "usage: roamr-data find [CRITERIA] [--format=F] [-o FILE] [--count] [ROAMR.RL]\n"
    "Selects listings as the program's searches do and writes them out. Criteria:\n"
    "  --in=ENTRY         an entry of the geography list as the program shows it, in any case,\n"
    "                     or the start of one alone: \"all of U.S.A.\", \"CA CALIFORNIA "
    "(state)\",\n"
    "                     \"ca-los a\" (default: all of U.S.A.)\n"
    "  --range=10|50|100  the miles round a city entry (default 50)\n"
    "  --subject=NAME     up to three times, any case, or all (default: all subjects)\n"
    "  --name=TEXT        the name search instead: TEXT anywhere in the place name, in\n"
    "                     capitals, at most 40 characters; alone, or with output options\n"
    "  --near=LAT,LON     listings within --radius=MILES of a point (signed degrees, west\n"
    "                     negative), by great-circle distance; with --subject, not with --in\n"
    "  --sort=distance    nearest first (ties in listing order); otherwise listing order\n"
    "Output:\n"
    "  --format=F         csv (default), jsonl, geojson, gpx, kml, or a map: svg, or html\n"
    "                     (the map, each dot's listing and a sortable table, offline); with\n"
    "                     --near each listing carries its distance in miles\n"
    "  -o, --output=FILE  the file to write (only a regular file is replaced), else standard\n"
    "                     output\n"
    "  --count            print only how many were selected\n"
    "  --list-entries     print the geography entries, one a line\n"
    "The data file: ROAMR.RL or --data=FILE, else ROAMR_DATA, else ROAMR.RL where the program\n"
    "looks for it. Exit status: 0 when listings were selected, 1 when none, 2 on any fault.\n";

constexpr int kSelected = 0;
constexpr int kNoneSelected = 1;
constexpr int kFault = 2;

// What getopt_long made of the words.
struct FindWords {
  FindAsked asked;
  std::optional<std::string> format;
  std::optional<std::string> output;
  std::optional<std::string> data;
  std::optional<std::string> sort;
  std::vector<std::string> operands;
  bool count = false;
  bool listEntries = false;
  bool help = false;
  std::string problem;
};

enum FindOption : int {
  kOutput = 'o',
  kHelpOption = 'h',
  kIn = 256,
  kRange,
  kSubject,
  kName,
  kNear,
  kRadius,
  kSort,
  kFormat,
  kData,
  kCount,
  kListEntries,
};

// Sets a value that may be given once.
void once(std::optional<std::string>& value, const char* option, FindWords& words) {
  if (value) words.problem = std::string(option) + " given twice";
  value = optarg;
}

FindWords parseFindWords(std::span<const std::string> given) {
  std::vector<std::string> storage(given.begin(), given.end());
  storage.insert(storage.begin(), "find");
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);
  const option longOptions[] = {{"in", required_argument, nullptr, kIn},
                                {"range", required_argument, nullptr, kRange},
                                {"subject", required_argument, nullptr, kSubject},
                                {"name", required_argument, nullptr, kName},
                                {"near", required_argument, nullptr, kNear},
                                {"radius", required_argument, nullptr, kRadius},
                                {"sort", required_argument, nullptr, kSort},
                                {"format", required_argument, nullptr, kFormat},
                                {"output", required_argument, nullptr, kOutput},
                                {"data", required_argument, nullptr, kData},
                                {"count", no_argument, nullptr, kCount},
                                {"list-entries", no_argument, nullptr, kListEntries},
                                {"help", no_argument, nullptr, kHelpOption},
                                {nullptr, 0, nullptr, 0}};
  FindWords words;
  optind = 0;  // start afresh: glibc's getopt keeps its state between calls
  opterr = 0;
  const int argc = static_cast<int>(storage.size());
  for (;;) {
    const int code = getopt_long(argc, argv.data(), ":o:h", longOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case kIn:
        once(words.asked.in, "--in", words);
        break;
      case kRange:
        once(words.asked.range, "--range", words);
        break;
      case kSubject:
        words.asked.subjects.emplace_back(optarg);
        break;
      case kName:
        once(words.asked.name, "--name", words);
        break;
      case kNear:
        once(words.asked.near, "--near", words);
        break;
      case kRadius:
        once(words.asked.radius, "--radius", words);
        break;
      case kSort:
        once(words.sort, "--sort", words);
        break;
      case kFormat:
        once(words.format, "--format", words);
        break;
      case kOutput:
        once(words.output, "-o", words);
        break;
      case kData:
        once(words.data, "--data", words);
        break;
      case kCount:
        words.count = true;
        break;
      case kListEntries:
        words.listEntries = true;
        break;
      case kHelpOption:
        words.help = true;
        break;
      case ':':
        words.problem = "an option needs a value: " + std::string(argv[optind - 1]);
        break;
      default:
        words.problem = "unknown option " + std::string(argv[optind - 1]);
        break;
    }
  }
  for (int i = optind; i < argc; ++i) words.operands.emplace_back(argv[i]);
  return words;
}

// The data file as the program finds it: the file named (it must be a readable file), else
// ROAMR.RL in the folders the program looks in.
std::string chooseDataFile(FileTable& files, const FindWords& words,
                           const EnvironmentLookup& environment) {
  files.setSearchPath(dataSearchPath(programFolder(), environment));
  std::optional<std::string> named;
  std::string from;
  if (words.operands.size() > 1) return "find reads one data file";
  if (!words.operands.empty() && words.data)
    return "a data file named twice: --data and " + words.operands[0];
  if (words.data) {
    named = words.data;
    from = "--data";
  } else if (!words.operands.empty()) {
    named = words.operands[0];
    from = named.value();
  } else if (std::optional<std::string> value = environment("ROAMR_DATA")) {
    named = std::move(value);
    from = "ROAMR_DATA";
  }
  if (!named) return {};
  std::string problem;
  switch (checkNamedFile(*named, problem)) {
    case NamedFileFault::kNone:
      break;
    case NamedFileFault::kUnreadable:
      return problem;
    case NamedFileFault::kNotAFile:
      return (from == *named ? "" : from + ": ") + problem;
  }
  files.setFileFor(kDataFileName, std::filesystem::absolute(*named));
  return {};
}

std::string folders(const std::vector<std::filesystem::path>& path) {
  std::string text;
  for (const std::filesystem::path& folder : path) {
    text += (text.empty() ? "" : ", ") + folder.string();
  }
  return text;
}

// Why the search gave nothing to write, in a sentence; empty when it ended well.
std::string searchProblem(const QueryOutcome& outcome, const RandomFile& file,
                          const FileTable& files) {
  const std::string name = file.path().string();
  switch (outcome.end) {
    case QueryEnd::kComplete:
      return {};
    case QueryEnd::kFailed:
      return name + ": " +
             (outcome.RecNum > 0 ? "listing " + std::to_string(outcome.RecNum) + ": " : "") +
             std::string(runtimeErrorMessage(outcome.errorNumber)) + " (error " +
             std::to_string(outcome.errorNumber) + ")";
    case QueryEnd::kNoDataFile:
      if (!file.exists()) {
        return "no data file: " + std::string(kDataFileName) + " is in none of " +
               folders(files.searchPath()) + " (name one with --data=FILE)";
      }
      return name + " holds " + std::to_string(outcome.RecNum) +
             " listings; fewer than 10 is no data file to the program";
  }
  return {};
}

int fault(std::ostream& err, const std::string& problem) {
  err << "roamr-data: " << problem << '\n';
  return kFault;
}

int listEntries(std::ostream& out) {
  for (const GeographyRow& row : geographyTable()) out << row.text << '\n';
  return out ? kSelected : kFault;
}

int runFind(const FindWords& words, std::ostream& out, std::ostream& err,
            const EnvironmentLookup& environment) {
  FindCriteria criteria = findCriteriaFor(words.asked);
  if (!criteria.problem.empty()) return fault(err, criteria.problem);
  const ExportFormat* format = words.format ? exportFormatNamed(*words.format) : &csvExportFormat();
  if (format == nullptr) {
    return fault(err, "--format=" + *words.format + " is none of " + exportFormatNames());
  }
  FindOrder order = FindOrder::kListing;
  if (words.sort && *words.sort == "distance") {
    if (!criteria.near) return fault(err, "--sort=distance needs --near");
    order = FindOrder::kDistance;
  } else if (words.sort && *words.sort != "listing") {
    return fault(err, "--sort=" + *words.sort + " is neither distance nor listing");
  }
  if (words.count && (words.output || words.format)) {
    return fault(err, "--count prints a count alone: no -o or --format with it");
  }

  FileTable files;
  const std::string dataProblem = chooseDataFile(files, words, environment);
  if (!dataProblem.empty()) return fault(err, dataProblem);
  const RandomFile& file = openDataFile(files);
  if (words.output) {
    const std::filesystem::path data = file.path();
    if (const std::optional<std::string> refusal =
            overwrittenInput(*words.output, std::span(&data, 1), OutputSidecar::kNone)) {
      return fault(err, *refusal);
    }
  }
  // Opened before the scan, so that a target that cannot be written is told at once.
  std::optional<OutputFile> target;
  if (words.output) target.emplace(*words.output);

  const QueryOutcome outcome = runQuery(criteria.criteria, file);
  if (outcome.sidecarLookedFor) {
    const std::string note = sidecarNote(outcome.sidecar, file.path());
    if (!note.empty()) err << "roamr-data: " << note << '\n';
  }
  const std::string problem = searchProblem(outcome, file, files);
  if (!problem.empty()) return fault(err, problem);

  FindHits found = findHits(file, outcome.selection, criteria.near, order,
                            words.count ? FindUse::kCount : FindUse::kWrite, err);
  const int status = found.hits.empty() ? kNoneSelected : kSelected;
  if (words.count) {
    out << found.hits.size() << '\n';
    return status;
  }
  const bool withDistance = criteria.near.has_value();
  if (!target) {
    writeHits(file, found, *format, withDistance, criteriaWords(criteria), out, [] {});
    return status;
  }
  // Passed on a megabyte at a time, so that a large selection is never held whole.
  std::ostringstream buffer;
  const auto pass = [&](std::streamoff least) {
    if (buffer.tellp() < least) return;
    const std::string text = buffer.str();
    target->write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    buffer.str({});
  };
  writeHits(file, found, *format, withDistance, criteriaWords(criteria), buffer,
            [&] { pass(1 << 20); });
  pass(0);
  target->commit();
  return status;
}

}  // namespace

std::string_view findHelp() { return kHelp; }

int findCommand(std::span<const std::string> words, std::ostream& out, std::ostream& err,
                const EnvironmentLookup& environment) {
  const FindWords parsed = parseFindWords(words);
  if (parsed.help) {
    out << kHelp;
    return 0;
  }
  if (!parsed.problem.empty()) return fault(err, parsed.problem);
  if (parsed.listEntries) return listEntries(out);
  try {
    return runFind(parsed, out, err, environment);
  } catch (const RuntimeError& error) {
    return fault(err, "cannot read the data file: " + std::string(error.what()) + " (error " +
                          std::to_string(error.number()) + ")");
  } catch (const std::exception& error) {
    return fault(err, error.what());
  }
}

}  // namespace wayfarlex::data
