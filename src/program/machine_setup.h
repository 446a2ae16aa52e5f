#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/system/data_search_path.h"
#include "platform/system/file_table.h"
#include "platform/system/printer.h"
#include "platform/system/speaker.h"

namespace wayfarlex {

// A choice the program cannot carry out, said in a sentence for stderr (exit status 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A setting from its command-line option, else from its environment variable; `from` names
// which, for messages.
struct Setting {
  std::string value;
  std::string from;
};
std::optional<Setting> settingOf(const std::optional<std::string>& option,
                                 std::string_view optionName, std::string_view variable,
                                 const EnvironmentLookup& environment);

// The printer the report goes to (see --help); an unreadable setting is a UsageError.
std::unique_ptr<Printer> choosePrinter(const std::optional<Setting>& setting);

// The speaker; `bell` rings the terminal's bell. A setting that cannot be read, or a WAV file that
// cannot be written, is a UsageError.
std::unique_ptr<Speaker> chooseSpeaker(const std::optional<Setting>& setting,
                                       const std::function<void()>& bell);

// Where `files` looks for the data file: the file the setting names (it must be a readable
// file), else the search path.
void chooseDataFile(FileTable& files, const std::optional<Setting>& setting,
                    const EnvironmentLookup& environment);

}  // namespace wayfarlex
