#include "program/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>

#include "wayfarlex_version.h"

namespace wayfarlex {
namespace {

constexpr std::string_view kUsage =
    "usage: roamr [--sound=WHAT] [--printer=DEST] [--data=FILE] [--help] [--version]\n";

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
  while ((c = getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1) {
    switch (c) {
      case kSound:
        line.sound = optarg;
        break;
      case kPrinter:
        line.printer = optarg;
        break;
      case kData:
        line.data = optarg;
        break;
      case 'h':
        if (line.action == CommandAction::kRun) line.action = CommandAction::kHelp;
        break;
      case 'V':
        if (line.action == CommandAction::kRun) line.action = CommandAction::kVersion;
        break;
      case ':':
        line.action = CommandAction::kUsageError;
        line.error = std::string("option '") + argv[optind - 1] + "' needs a value";
        return line;
      default:
        line.action = CommandAction::kUsageError;
        // A long option names itself; a short one may sit in a cluster such as -hx.
        line.error = std::string_view(argv[optind - 1]).starts_with("--") || optopt == 0
                         ? std::string("unknown option '") + argv[optind - 1] + "'"
                         : std::string("unknown option '-") + static_cast<char>(optopt) + "'";
        return line;
    }
  }
  if (optind < argc) {
    line.action = CommandAction::kUsageError;
    line.error = std::string("unexpected argument '") + argv[optind] + "'";
  }
  return line;
}

std::string_view usageText() { return kUsage; }

std::string helpText() {
  return std::string(kUsage) +
         "\n"
         "Wayfarlex finds points of interest in the listing file ROAMR.RL and shows\n"
         "them on screen or prints them.\n"
         "\n"
         "  --sound=WHAT    alsa        the tones on the sound card (the default when\n"
         "                              one opens)\n"
         "                  bell        the terminal bell (the default otherwise)\n"
         "                  off         silence\n"
         "                  wav:PATH    the run's tones into a WAV file\n"
         "  --printer=DEST  cups        the CUPS default destination (the default when\n"
         "                              the scheduler has one; LPDEST, PRINTER and\n"
         "                              CUPS_SERVER count as they do for lp)\n"
         "                  cups:QUEUE  that CUPS queue\n"
         "                  device:PATH a raw line printer, such as /dev/usb/lp0\n"
         "                  file:PATH   the report added to the end of a file\n"
         "                  With no printer named and no CUPS default, the report goes\n"
         "                  to ROAMR.PRN in the current directory.\n"
         "  --data=FILE     the listing file to read, wherever it is\n"
         "  -h, --help      this text\n"
         "  -V, --version   the program's version\n"
         "\n"
         "ROAMR_SOUND, ROAMR_PRINTER and ROAMR_DATA in the environment stand for the\n"
         "options (an option on the command line wins).\n"
         "\n"
         "ROAMR.RL (its name in any case) is looked for in the current directory, the\n"
         "program's folder, ../share/wayfarlex beside it, $XDG_DATA_HOME/wayfarlex\n"
         "(~/.local/share/wayfarlex), then each of $XDG_DATA_DIRS/wayfarlex\n"
         "(/usr/local/share/wayfarlex, /usr/share/wayfarlex).\n"
         "\n"
         "Keys: Tab and Shift+Tab move between controls, the arrows within lists and\n"
         "options; Enter or Space presses the focused button, Alt+letter the button\n"
         "with that underlined letter, Esc the form's cancel button. Alt+X (eXit) ends\n"
         "the program; so does Ctrl+C, except during a search or a report, where it\n"
         "stops the work as Esc does. The mouse clicks buttons, list items and options;\n"
         "the wheel scrolls lists. The terminal needs 80 x 25 cells and a UTF-8 locale.\n"
         "\n"
         "Exit status: 0 after eXit, 1 after the fatal error screen, 2 for a bad option\n"
         "or a terminal that cannot run the program.\n";
}

std::string versionText() { return "roamr (Wayfarlex) " + std::string(kVersion) + "\n"; }

}  // namespace wayfarlex
