/*
 * Turns argv into a CommandLine value and supplies the usage, help and version texts. Nothing here
 * prints or exits: the caller acts on the action and error fields. Option values are stored as
 * plain text and not judged. A usage error ends the parse at once, while help and version are only
 * noted and the rest of the line is still checked. getopt keeps its position in process-wide
 * variables, so two parses must not overlap.
 */
#include "program/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>

#include "wayfarlex_version.h"

namespace wayfarlex {
namespace {

// The closing newline matters: helpText() puts this straight before its first paragraph.
constexpr std::string_view kUsage =
    "usage: roamr [--sound=WHAT] [--printer=DEST] [--data=FILE] [--help] [--version]\n";

// Numbering starts at 256, above any character code, so these cannot collide with 'h', 'V', ':' or
// '?' in the switch.
enum LongOnly { kSound = 256, kPrinter, kData };

}  // namespace

CommandLine parseCommandLine(int argc, char* const* argv) {
  static const option kOptions[] = {
      {"sound", required_argument, nullptr, kSound},
      {"printer", required_argument, nullptr, kPrinter},
      {"data", required_argument, nullptr, kData},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  CommandLine line;
  optind = 0;  // getopt starts afresh (glibc), so that the line can be read more than once
  opterr = 0;  // the messages below say it in the program's words
  int c = 0;
  // The leading ':' makes getopt return ':' for a missing value rather than '?', which keeps the
  // two errors apart.
  while ((c = getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1) {
    switch (c) {
      case kSound:
        // A repeated option overwrites the earlier value, so the last one wins. `--sound=` stores
        // an empty string, which still counts as given.
        line.sound = optarg;
        break;
      case kPrinter:
        line.printer = optarg;
        break;
      case kData:
        line.data = optarg;
        break;
      case 'h':
        // The first of help and version wins: -hV gives help, -Vh the version.
        if (line.action == CommandAction::kRun) line.action = CommandAction::kHelp;
        break;
      case 'V':
        if (line.action == CommandAction::kRun) line.action = CommandAction::kVersion;
        break;
      case ':':
        line.action = CommandAction::kUsageError;
        // optind is already past the option, so a line ending in `--data` gives "option '--data'
        // needs a value".
        line.error = std::string("option '") + argv[optind - 1] + "' needs a value";
        return line;
      // Also reached by an ambiguous abbreviation and by a value where none is taken, as in
      // --help=yes.
      default:
        line.action = CommandAction::kUsageError;
        // A long option names itself; a short one may sit in a cluster such as -hx.
        line.error = std::string_view(argv[optind - 1]).starts_with("--") || optopt == 0
                         ? std::string("unknown option '") + argv[optind - 1] + "'"
                         : std::string("unknown option '-") + static_cast<char>(optopt) + "'";
        return line;
    }
  }
  // Operands are refused even after --help, so `roamr --help x` is a usage error naming x.
  if (optind < argc) {
    line.action = CommandAction::kUsageError;
    line.error = std::string("unexpected argument '") + argv[optind] + "'";
  }
  return line;
}

std::string_view usageText() { return kUsage; }

// With the usage line the text is 24 lines, which leaves the 25th for the prompt; a line added
// means a line removed.
std::string helpText() {
  // One screen of 80 x 25 with the prompt still on it: the rest is in roamr(1).
  return std::string(kUsage) +
         "Finds points of interest in the listing file ROAMR.RL and shows or prints them.\n"
         "\n"
         "  --sound=WHAT    alsa (the default when a sound card opens), bell (the\n"
         "                  default otherwise), off, or wav:PATH (the tones into a file)\n"
         "  --printer=DEST  cups (the default destination, found as lp finds it: LPDEST,\n"
         "                  PRINTER, CUPS_SERVER), cups:QUEUE, device:PATH (a raw line\n"
         "                  printer) or file:PATH (added to the file's end); with none\n"
         "                  named and no CUPS default, ROAMR.PRN in the current folder\n"
         "  --data=FILE     the listing file; else ROAMR.RL (in any case) is looked for\n"
         "                  here, beside the program, in ../share/wayfarlex beside it,\n"
         "                  in $XDG_DATA_HOME and in $XDG_DATA_DIRS (each /wayfarlex)\n"
         "  -h, --help      this text                -V, --version   the version\n"
         "ROAMR_SOUND, ROAMR_PRINTER and ROAMR_DATA stand for the options not given.\n"
         "\n"
         "Keys: Tab and Shift+Tab move between controls, the arrows within lists and\n"
         "options; Enter or Space presses the focused button; Alt and the letter shown\n"
         "in bright white press that button; Esc is the form's cancel button; PgDn and\n"
         "PgUp page the viewer. Alt+X or F10 (eXit) ends the program; so does Ctrl+C,\n"
         "except in a search or a report, where it stops the work as Esc does. The\n"
         "mouse clicks; its wheel scrolls. The terminal needs 80 x 25 cells (a larger\n"
         "window shows the screen centred) and UTF-8; NO_COLOR set: no colours.\n"
         "Exit status: 0 after eXit, 1 after the fatal error screen, 2 for a bad option\n"
         "or a terminal that cannot run the program. More in roamr(1).\n";
}

std::string versionText() { return "roamr (Wayfarlex) " + std::string(kVersion) + "\n"; }

}  // namespace wayfarlex
