// The entries of the commands that write or read one data file: build, dump, check, generate
// and index; the imports are in import_entries.cpp and find in find_command.cpp.
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/commands/command_table.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/commands/generate_command.h"
#include "roamr-data/commands/index_command.h"

namespace wayfarlex::data {
namespace {

// The status runDataTool gives for words the parser refuses, used here for values that only the
// command itself can judge.
constexpr int kUsageStatus = 2;

// The hint names generate's help, so this serves runGenerate alone; another command would need its
// own name in the text.
int badValue(const CommandRun& run, const std::string& problem) {
  run.messages << "roamr-data: " << problem << "\nTry 'roamr-data generate --help' for its "
               << "options.\n";
  return kUsageStatus;
}

// The whole text must be the number. from_chars stops at the first character it cannot use, so
// "12x" reads 12 but leaves end before the x, and the result is nullopt. Empty text, a leading
// blank or plus sign, a value too large for Number, and a minus sign when Number is unsigned give
// nullopt too.
template <typename Number>
std::optional<Number> parseNumber(const std::string& text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

int runBuild(const CommandRun& run) {
  BuildOptions options;
  options.showProgress = progressWanted(run.quiet);
  if (const std::optional<std::string> name = run.words.value("encoding")) {
    // The parser has already replaced the value with the choice as the entry writes it, so "UTF-8"
    // arrives here as "utf-8". The fallback is silent: a choice added to the entry must also be
    // known to textEncodingNamed, or its input would be read as UTF-8.
    options.encoding = textEncodingNamed(*name).value_or(TextEncoding::kUtf8);
  }
  const std::optional<std::filesystem::path> output = dataFileOutput(run);
  // The output is settled before the inputs are handed over, so a refused -o ends the command
  // before buildCommand is called.
  if (!output) return 1;
  const std::vector<std::filesystem::path> inputs(run.words.operands.begin(),
                                                  run.words.operands.end());
  return buildCommand(inputs, *output, run.messages, options);
}

// Goes on to the remaining files after one fails, and status keeps the failure: a bad first file
// followed by a good second still gives 1.
int runCheck(const CommandRun& run) {
  // Under --quiet the report is held with the other messages: only a failure shows it.
  std::ostream& report = run.quiet ? run.messages : run.out;
  int status = 0;
  for (const std::string& file : run.words.operands) {
    if (checkCommand(file, report, run.words.has("sidecar")) != 0) status = 1;
  }
  return status;
}

// Judges the count, then the seed, then the output, and stops at the first fault. A bad number
// gives 2, as a usage fault does, while a refused output gives 1. Indexing the first operand
// relies on the entry's fewestOperands of 1.
int runGenerate(const CommandRun& run) {
  const std::string& countText = run.words.operands[0];
  const std::optional<int64_t> count = parseNumber<int64_t>(countText);
  // Zero passes. A negative count gets this far only after --, as in "generate -o FILE -- -5";
  // without it getopt_long would take -5 for an option.
  if (!count || *count < 0) return badValue(run, "not a count of listings: " + countText);
  const std::optional<std::string> seedText = run.words.value("seed");
  // Tells an absent seed from a bad one: without --seed the value is 1, while "--seed=x" gives
  // nullopt. So seed is empty only when seedText is set, which lets the message below read
  // seedText.
  const std::optional<uint64_t> seed =
      seedText ? parseNumber<uint64_t>(*seedText) : std::optional<uint64_t>(1);
  if (!seed) return badValue(run, "not a seed: " + *seedText);
  const std::optional<std::filesystem::path> output = dataFileOutput(run);
  if (!output) return 1;
  return generateCommand(*count, *output, *seed, run.messages, progressWanted(run.quiet));
}

}  // namespace

// The values go by position, here and in the entries below, so they must keep the order of
// CommandEntry's members. Any number of inputs is taken, but the parser insists on at least one
// and on -o.
CommandEntry buildEntry() {
  return {
      "build",
      "INPUT...",
      "a data file from CSV, museum, GeoJSON, Overpass or OSM files",
      "Writes the listings of every input into one data file: CSV (\"-\": standard input), the "
      "museum files of import-imls, GeoJSON and OpenStreetMap files, in any mix; a place found "
      "in two inputs (names equal, within 150 m) is one listing. A CSV's first line "
      "names the columns, in any order and case (Area Code for area_code): subject1, subject2, "
      "subject3, name, street, city, state, zip, area_code, phone, desc1 to desc12, latitude, "
      "longitude; subject1, name, city, state, desc1, latitude and longitude are needed, the "
      "others may be left out, and other columns are ignored with a warning. Commas, semicolons "
      "or tabs separate the columns, told by the first line. Subjects and states in any case; "
      "ZIP+4 and the common forms of a phone number, such as (505) 555-0102, which also fills an "
      "empty area code; degrees signed, west negative.\n"
      "Any fault is reported as FILE:ROW:COLUMN: reason, and then nothing is written; so is a "
      "file of fewer than 10 listings, which the program would take for a missing one. Each input "
      "is told by what it holds, not by its name: GeoJSON (what find writes, or a query tool's "
      "or GIS export of OpenStreetMap, whose tags go through import-osm's table), Overpass JSON, "
      "OpenStreetMap XML or PBF (plain, gzip or bzip2), a museum file by its header, a CSV in "
      "UTF-8 or UTF-16; a spreadsheet or other binary file is refused, to be saved as CSV "
      "(UTF-8).",
      1,
      kAnyOperands,
      "a file",
      {dataFileOutputOption(),
       {0,
        "encoding",
        "E",
        "the CSV's character set: utf-8 (the default), windows-1252 (Excel's CSV in the US) or "
        "latin1",
        false,
        false,
        {"utf-8", "windows-1252", "latin1"}}},
      ExitRule::kDone,
      runBuild,
  };
}

// Takes no options of its own. The format is fixed, and the CSV goes to the run's output.
CommandEntry dumpEntry() {
  return {
      "dump",
      "ROAMR.RL",
      "a data file's listings as the CSV that build reads",
      "Writes a data file's listings (\"-\": standard input) to standard output as the CSV that "
      "build reads. Damage is reported on standard error, and the exit status is then 1.",
      1,
      1,
      "a file",
      {},
      ExitRule::kDone,
      [](const CommandRun& run) {
        // The parser lets exactly one operand through, so the index is valid. Listings and
        // messages go to separate streams: --quiet holds back the damage reports until the command
        // fails, but the CSV is still written.
        return dumpCommand(run.words.operands[0], run.out, run.messages);
      },
  };
}

// Under kDone a status of 1 is a failure, and that is what makes runDataTool show the report
// runCheck held under --quiet. The empty value name makes --sidecar a flag, so runCheck asks only
// whether it was given.
CommandEntry checkEntry() {
  return {
      "check",
      "ROAMR.RL...",
      "whether the program can use data files as they are, and their sidecars",
      "Reads every listing of each file (\"-\": standard input) and reports bytes that decode to "
      "nothing or to control codes, unknown subjects, unreadable coordinates, and a file too "
      "small for the program to use, and warns of a point outside its state; then says whether "
      "the column sidecar beside it (ROAMR.RLX "
      "beside ROAMR.RL) matches it. The exit status is 0 only when the program can use the file "
      "as it is; a missing or stale sidecar does not change it, as the program then reads the "
      "listings themselves. With --quiet nothing is written unless a file fails.",
      1,
      kAnyOperands,
      "a file",
      {{0,
        "sidecar",
        "",
        "compare the sidecar with the file entry by entry and name the first difference, which "
        "the quick match misses when a listing was edited in place and the time of change put "
        "back; the status is then 1 also when the sidecar is missing or differs",
        false,
        false,
        {}}},
      ExitRule::kDone,
      runCheck,
  };
}

// The parser checks only that one operand is there; runGenerate reads it as a number. The default
// seed in the help text is written separately from the 1 in runGenerate, so the two must be
// changed together.
CommandEntry generateEntry() {
  return {
      "generate",
      "COUNT",
      "synthetic listings for benchmarks",
      "Writes COUNT synthetic listings for benchmarks, the same ones for the same seed.",
      1,
      1,
      "a count",
      {dataFileOutputOption(), {0, "seed", "N", "the seed (default 1)", false, false, {}}},
      ExitRule::kDone,
      runGenerate,
  };
}

// Has no -o, since the sidecar's place follows from the data file's name.
CommandEntry indexEntry() {
  return {
      "index",
      "ROAMR.RL",
      "the column sidecar beside a data file",
      "Writes the column sidecar beside a data file, its name with an X added (ROAMR.RLX beside "
      "ROAMR.RL, OTHER.RLX beside OTHER.RL): 56 bytes a listing, what the geography search "
      "reads and the stored place name, so that the searches skip the listings. build, "
      "import-imls, import-osm and generate write it with every file they write; the program "
      "reads it only while it matches the file: the same size, time of change to the nanosecond "
      "(the second for a copy that kept only the second) and sampled listings. A copy that keeps "
      "the time (cp -p, rsync -t, tar, dpkg) keeps it "
      "matching; after any other copy or an edit, run index again.",
      1,
      1,
      "a file",
      {},
      ExitRule::kDone,
      [](const CommandRun& run) {
        // The parser passes "-" on as an ordinary operand, so it has to be turned away here,
        // before indexCommand would get it as a path. The status is 1, as for a refused -o, and
        // not the 2 of a usage fault.
        if (run.words.operands[0] == "-") {
          run.messages << "roamr-data: -: index writes the sidecar beside the data file, and "
                          "standard input has no place beside it; name the file\n";
          return 1;
        }
        return indexCommand(run.words.operands[0], run.messages, progressWanted(run.quiet));
      },
  };
}

}  // namespace wayfarlex::data
