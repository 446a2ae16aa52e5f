/*
 * Takes one selection from parsed words to exit status. findCommand gathers the words and hands
 * them to runFind, which checks criteria, format and option conflicts, then settles the data file,
 * opens the target, searches, and either prints a count or writes the hits. Helpers give a problem
 * back as a sentence, empty for none, and fault() turns it into a line and status 2; exceptions
 * caught in findCommand end the same way. findEntry describes the options, with its format texts
 * made from the table of formats.
 */
#include "roamr-data/commands/find_command.h"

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
#include "roamr-data/base/standard_input_file.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/commands/command_table.h"
#include "roamr-data/commands/find_criteria.h"
#include "roamr-data/commands/find_hits.h"
#include "roamr-data/commands/find_output.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/files/input_overwrite.h"
#include "roamr-data/files/output_file.h"

namespace wayfarlex::data {
namespace {

// An empty result has a status of its own, so a script can tell it from a fault.
constexpr int kSelected = 0;
constexpr int kNoneSelected = 1;
constexpr int kFault = 2;

// What the words asked for.
struct FindWords {
  // Handed unchanged to findCriteriaFor, which judges these words together.
  FindAsked asked;
  // Left unset, the format follows the ending of the output's name, or is CSV.
  std::optional<std::string> format;
  std::optional<std::string> output;
  std::optional<std::string> data;
  std::optional<std::string> sort;
  // More than one is refused, and so is one beside --data.
  std::vector<std::string> operands;
  bool count = false;
  bool listEntries = false;
};

// The names looked up here must match the option names in findEntry. Later conflict checks test
// whether a value is present, so an option not given has to stay unset.
FindWords findWordsOf(const CommandWords& words) {
  FindWords found;
  found.asked.in = words.value("in");
  found.asked.range = words.value("range");
  found.asked.subjects = words.values("subject");
  found.asked.name = words.value("name");
  found.asked.near = words.value("near");
  found.asked.radius = words.value("radius");
  found.format = words.value("format");
  found.output = words.value("output");
  found.data = words.value("data");
  found.sort = words.value("sort");
  found.operands = words.operands;
  found.count = words.has("count");
  found.listEntries = words.has("list-entries");
  return found;
}

// The format --format names, else the one -o's name ends in, else CSV; a --format that an -o
// of another format's ending contradicts is a problem, as either could be the slip.
const ExportFormat& chooseFormat(const FindWords& words, std::string& problem) {
  // Formats are told apart by address, so both lookups must lead to entries of one table.
  const ExportFormat* named = words.format ? exportFormatNamed(*words.format) : nullptr;
  const ExportFormat* ending =
      words.output && *words.output != "-" ? exportFormatForFile(*words.output) : nullptr;
  if (named != nullptr && ending != nullptr && named != ending) {
    problem = "--format=" + *words.format + " and -o " + *words.output + ", whose ending is " +
              std::string(ending->name) + "'s: name one format (or rename the file)";
  }
  // A format is returned even when a problem was set, so the caller looks at the problem first.
  // With --format=gpx, -o trip.gpx gives GPX without complaint, while -o trip.kml gives GPX and
  // fills in the problem.
  if (named != nullptr) return *named;
  return ending != nullptr ? *ending : csvExportFormat();
}

// The data file as the program finds it: the file named (it must be a readable file), else
// ROAMR.RL in the folders the program looks in.
std::string chooseDataFile(FileTable& files, const FindWords& words,
                           const EnvironmentLookup& environment,
                           std::optional<StandardInputFile>& input) {
  // Set before any name is considered: with no file named, these are the folders searched, and
  // searchProblem lists them when the file is in none.
  files.setSearchPath(dataSearchPath(programFolder(), environment));
  std::optional<std::string> named;
  std::string from;
  if (words.operands.size() > 1) return "find reads one data file";
  // Tested before the choice below, which would otherwise take --data and silently drop the
  // operand.
  if (!words.operands.empty() && words.data)
    return "a data file named twice: --data and " + words.operands[0];
  if (words.data) {
    named = words.data;
    from = "--data";
  } else if (!words.operands.empty()) {
    named = words.operands[0];
    // For an operand the origin is its own name, by which the kNotAFile case knows to leave out
    // the prefix.
    from = named.value();
  } else if (std::optional<std::string> value = environment("ROAMR_DATA")) {
    // The environment is asked last, so it cannot override a file given on the command line.
    named = std::move(value);
    from = "ROAMR_DATA";
  }
  // Naming no file is no problem; the table is left to its search path.
  if (!named) return {};
  if (*named == "-") {
    // Built in the caller's optional so that it outlives this function, as the table goes on using
    // its path. A "-" from ROAMR_DATA comes here too.
    input.emplace();
    files.setFileFor(kDataFileName, input->path());
    return {};
  }
  std::string problem;
  switch (checkNamedFile(*named, problem)) {
    case NamedFileFault::kNone:
      break;
    case NamedFileFault::kUnreadable:
      return problem;
    case NamedFileFault::kNotAFile:
      // The message starts with "--data: " or "ROAMR_DATA: " to show where the name came from; an
      // operand gets no prefix.
      return (from == *named ? "" : from + ": ") + problem;
  }
  // Resolved against the current folder, so a relative name does not depend on the search path.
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
      // A RecNum above 0 is the listing the failure belongs to; at 0 the message names the file
      // alone.
      return name + ": " +
             (outcome.RecNum > 0 ? "listing " + std::to_string(outcome.RecNum) + ": " : "") +
             std::string(runtimeErrorMessage(outcome.errorNumber)) + " (error " +
             std::to_string(outcome.errorNumber) + ")";
    case QueryEnd::kNoDataFile:
      if (!file.exists()) {
        return "no data file: " + std::string(kDataFileName) + " is in none of " +
               folders(files.searchPath()) + " (name one with --data=FILE)";
      }
      // In this case RecNum is how many listings the file holds, not the number of one listing.
      return name + " holds " + listingCount(outcome.RecNum) +
             "; fewer than 10 is no data file to the program";
  }
  return {};
}

// Gives the status back so that a caller can report and leave in one statement.
int fault(std::ostream& err, const std::string& problem) {
  err << "roamr-data: " << problem << '\n';
  return kFault;
}

// One test after the last row is enough, because a stream that failed stays failed through the
// writes that follow.
int listEntries(std::ostream& out) {
  for (const GeographyRow& row : geographyTable()) out << row.text << '\n';
  return out ? kSelected : kFault;
}

int runFind(const FindWords& words, std::ostream& out, std::ostream& err,
            const EnvironmentLookup& environment) {
  FindCriteria criteria = findCriteriaFor(words.asked);
  // The words are judged before the data file is touched, so a slip in them is told even when that
  // file is missing.
  if (!criteria.problem.empty()) return fault(err, criteria.problem);
  std::string formatProblem;
  const ExportFormat& format = chooseFormat(words, formatProblem);
  if (!formatProblem.empty()) return fault(err, formatProblem);
  FindOrder order = FindOrder::kListing;
  // The other choice, "listing", is already the default and needs no test.
  if (words.sort && *words.sort == "distance") {
    if (!criteria.near) return fault(err, "--sort=distance needs --near");
    order = FindOrder::kDistance;
  }
  // Presence decides, so "-o -" is refused here too, although it names standard output.
  if (words.count && (words.output || words.format)) {
    return fault(err, "--count prints a count alone: no -o or --format with it");
  }

  // Both must outlive `file`, which is a reference obtained through the table and may rest on the
  // path that `input` provides.
  FileTable files;
  std::optional<StandardInputFile> input;
  const std::string dataProblem = chooseDataFile(files, words, environment, input);
  if (!dataProblem.empty()) return fault(err, dataProblem);
  const RandomFile& file = openDataFile(files);
  if (words.output && *words.output != "-") {
    // The path is known only once the data file is open, since it may come from the search path.
    // The comparison has to precede the opening of the target, which could otherwise be the very
    // file being read.
    const std::filesystem::path data = file.path();
    if (const std::optional<std::string> refusal =
            overwrittenInput(*words.output, std::span(&data, 1), OutputSidecar::kNone)) {
      return fault(err, *refusal);
    }
  }
  // Opened before the scan, so that a target that cannot be written is told at once. "-" is
  // standard output, as no -o.
  std::optional<OutputFile> target;
  if (words.output && *words.output != "-") target.emplace(*words.output);

  const QueryOutcome outcome = runQuery(criteria.criteria, file);
  if (outcome.sidecarLookedFor) {
    const std::string note = sidecarNote(outcome.sidecar, file.path());
    // The note is a message alone: the search's result stands and the status does not change.
    if (!note.empty()) err << "roamr-data: " << note << '\n';
  }
  const std::string problem = searchProblem(outcome, file, files);
  if (!problem.empty()) return fault(err, problem);

  if (words.count) {
    // Counting takes its own route, which keeps no list of hits and writes no listing.
    const size_t count = countHits(file, outcome, criteria.near);
    out << count << '\n';
    return count == 0 ? kNoneSelected : kSelected;
  }
  FindHits found = findHits(file, outcome, criteria.near, order, err);
  // Settled before `found` goes to writeHits, so the status rests on what findHits selected.
  const int status = found.count == 0 ? kNoneSelected : kSelected;
  const std::string asked = criteriaWords(criteria);
  if (!target) {
    writeHits(file, outcome.selection, found, criteria.near, format, asked, out, err, [] {});
    return status;
  }
  // Passed on a megabyte at a time, so that a large selection is never held whole.
  std::ostringstream buffer;
  const auto pass = [&](std::streamoff least) {
    // The position equals the bytes gathered, as emptying the buffer below sets it back to 0. With
    // a least of 1 << 20, which is 1048576, a buffer of 1048000 bytes waits for a later call.
    if (buffer.tellp() < least) return;
    const std::string text = buffer.str();
    target->write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    buffer.str({});
  };
  writeHits(file, outcome.selection, found, criteria.near, format, asked, buffer, err,
            [&] { pass(1 << 20); });
  // A least of 0 lets the remainder through, however small.
  pass(0);
  // Comes last, when all the text has been passed on; an exception on the way here skips it.
  target->commit();
  return status;
}

// ".csv, .jsonl, .geojson, .json, .gpx, .kml".
std::string formatEndings() {
  std::string endings;
  for (const ExportFormat& format : exportFormats()) {
    // The extensions are parted by single spaces. From ".geojson .json" the first round finds the
    // space at 8, takes ".geojson" and leaves ".json"; the second finds none and takes the rest.
    std::string_view rest = format.extensions;
    while (!rest.empty()) {
      const size_t space = rest.find(' ');
      endings += (endings.empty() ? "" : ", ") + std::string(rest.substr(0, space));
      // npos needs its own case: npos + 1 wraps to 0, which would leave the rest unchanged and the
      // loop without end.
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
  }
  return endings;
}

// The description, with a line for each format of the table; built once and kept for the entry
// to point at.
std::string_view findDescription() {
  static const std::string kDescription = [] {
    std::string text =
        "Selects listings as the program's searches do and writes them out. Without --in, "
        "--name or --near the whole country is searched, and without --subject every subject.\n"
        "The data file: ROAMR.RL or --data=FILE, else ROAMR_DATA, else ROAMR.RL where the "
        "program looks for it. Exit status: 0 when listings were selected, 1 when none, 2 on "
        "any fault.\n"
        "Formats:";
    for (const ExportFormat& format : exportFormats()) {
      std::string name = "  " + std::string(format.name);
      // Pads to a column of 11, two of them the indent: "  csv" gains six spaces and "  geojson"
      // two. A name of nine letters would touch its description, and a longer one would be cut.
      name.resize(11, ' ');
      text += "\n" + name + std::string(format.description);
    }
    return text;
  }();
  return kDescription;
}

// Built once from the table of formats, and kept for the entry to point at.
std::string_view formatHelp() {
  static const std::string kHelp =
      "the format written; by default the one -o's name ends in (" + formatEndings() +
      "), else csv. With --near each listing carries its distance in miles";
  return kHelp;
}

std::vector<std::string> formatChoices() {
  std::vector<std::string> names;
  for (const ExportFormat& format : exportFormats()) names.emplace_back(format.name);
  return names;
}

}  // namespace

int findCommand(const CommandWords& words, std::ostream& out, std::ostream& err,
                const EnvironmentLookup& environment) {
  const FindWords parsed = findWordsOf(words);
  // Answered before the other words are checked, so it needs no data file and passes over whatever
  // else was given.
  if (parsed.listEntries) return listEntries(out);
  try {
    return runFind(parsed, out, err, environment);
  } catch (const RuntimeError& error) {
    // A RuntimeError also carries a number, which is added to its text; the handler below has the
    // text alone.
    return fault(err, "cannot read the data file: " + std::string(error.what()) + " (error " +
                          std::to_string(error.number()) + ")");
  } catch (const std::exception& error) {
    return fault(err, error.what());
  }
}

// Each option name here is looked up by the same spelling in findWordsOf, so the two change
// together. The second of the two flags is true for "subject" alone, the one option read there as
// a list of values.
CommandEntry findEntry() {
  return {
      "find",
      "[ROAMR.RL]",
      "listings selected as the program's searches select them, in CSV, GeoJSON, GPX...",
      findDescription(),
      0,
      1,
      "a data file",
      {
          {0,
           "in",
           "ENTRY",
           "an entry of the geography list as the program shows it, in any case, or the start "
           "of one alone: \"all of U.S.A.\", \"CA-Los Angeles\", \"ca-los a\"; a state by its "
           "code or name: CA, california, \"New Mexico\" (default: all of U.S.A.)",
           false,
           false,
           {}},
          {0,
           "range",
           "MILES",
           "the miles round a city entry: 10, 50 (the default) or 100",
           false,
           false,
           {"10", "50", "100"}},
          {0,
           "subject",
           "NAME",
           "a subject, any case, or all; up to three times (default: all)",
           false,
           true,
           {}},
          {0,
           "name",
           "TEXT",
           "the name search instead: TEXT anywhere in the place name, in capitals, at most 40 "
           "characters; alone, or with output options",
           false,
           false,
           {}},
          {0,
           "near",
           "LAT,LON",
           "listings within --radius of a point (signed degrees, west negative), by "
           "great-circle distance; with --subject, not with --in",
           false,
           false,
           {}},
          {0, "radius", "MILES", "the miles round --near's point", false, false, {}},
          {0,
           "sort",
           "ORDER",
           "distance: nearest first (ties in listing order), with --near; listing: listing "
           "order (the default)",
           false,
           false,
           {"distance", "listing"}},
          {0, "format", "F", formatHelp(), false, false, formatChoices()},
          {'o',
           "output",
           "FILE",
           "the file to write (only a regular file is replaced); - or none: standard output",
           false,
           false,
           {}},
          {0, "data", "FILE", "the data file to search, as the operand names it", false, false, {}},
          {0, "count", "", "print only how many were selected", false, false, {}},
          {0, "list-entries", "", "print the geography entries, one a line", false, false, {}},
      },
      ExitRule::kSelection,
      [](const CommandRun& run) {
        // The run's message stream becomes `err`, which keeps notes and faults apart from the
        // listings on `out`.
        return findCommand(run.words, run.out, run.messages, run.environment);
      },
  };
}

}  // namespace wayfarlex::data
