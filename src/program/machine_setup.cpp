/*
 * Turns settings into the printer, the speaker and the data file location. settingOf picks the
 * source of a setting, and the other functions parse or check its value, throwing UsageError with
 * the source's name in front. An absent setting is no error: it selects the default.
 */
#include "program/machine_setup.h"

#include <cerrno>
#include <cstring>

#include "listing/data_file.h"
#include "platform/devices/printer_choice.h"
#include "platform/devices/sound_choice.h"

namespace wayfarlex {

std::optional<Setting> settingOf(const std::optional<std::string>& option,
                                 std::string_view optionName, std::string_view variable,
                                 const EnvironmentLookup& environment) {
  // An option given with an empty value still hides the environment variable, which is not even
  // looked up then.
  if (option) return Setting{*option, std::string(optionName)};
  if (std::optional<std::string> value = environment(variable)) {
    return Setting{std::move(*value), std::string(variable)};
  }
  return std::nullopt;
}

std::unique_ptr<Printer> choosePrinter(const std::optional<Setting>& setting) {
  if (!setting) return makeDefaultPrinter();
  const std::optional<PrinterChoice> choice = parsePrinterChoice(setting->value);
  if (!choice) {
    throw UsageError(setting->from + ": '" + setting->value + "' " +
                     printerChoiceProblem(setting->value));
  }
  return makePrinter(*choice);
}

std::unique_ptr<Speaker> chooseSpeaker(const std::optional<Setting>& setting,
                                       const std::function<void()>& bell) {
  std::optional<SoundChoice> choice;
  if (setting) {
    // Without a setting, choice stays empty and makeSpeaker picks the output.
    choice = parseSoundChoice(setting->value);
    if (!choice) {
      throw UsageError(setting->from + ": '" + setting->value +
                       "' is not alsa, bell, off or wav:PATH");
    }
  }
  std::unique_ptr<Speaker> speaker = makeSpeaker(choice, bell);
  // Both setting and choice are dereferenced here, so makeSpeaker may return null only when it was
  // passed a choice.
  if (!speaker) {
    throw UsageError(setting->from + ": cannot write " + choice->path + ": " +
                     std::strerror(errno));
  }
  return speaker;
}

void chooseDataFile(FileTable& files, const std::optional<Setting>& setting,
                    const EnvironmentLookup& environment) {
  files.setSearchPath(dataSearchPath(programFolder(), environment));
  if (!setting) return;
  // A file named outright must be there: a mistyped name should not end in "no data file".
  std::string problem;
  if (checkNamedFile(setting->value, problem) != NamedFileFault::kNone) {
    throw UsageError(setting->from + ": " + problem);
  }
  // Resolved against the current folder now, so a later change of folder cannot redirect it.
  files.setFileFor(kDataFileName, std::filesystem::absolute(setting->value));
}

}  // namespace wayfarlex
