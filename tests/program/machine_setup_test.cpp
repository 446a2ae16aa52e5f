/*
 * Checks how a setting is picked from an option or an environment variable, and what the choose
 * functions do with values they cannot use. Each Setting carries the name of its source, and the
 * refusals begin with that name. The environment is a map supplied by the test, so settingOf is
 * not given the variables of the machine running it.
 */
#include "program/machine_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "fixtures/listing_fixture.h"

namespace wayfarlex {
namespace {

// The lambda keeps its own copy of the map, so it can outlive the argument. A variable set to an
// empty string is returned as such; only a missing one gives nullopt.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
  return [variables](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

TEST(MachineSetup, TheOptionWinsOverItsVariable) {
  const EnvironmentLookup environment = environmentOf({{"ROAMR_SOUND", "off"}});
  EXPECT_EQ(settingOf(std::string("bell"), "--sound", "ROAMR_SOUND", environment)->from, "--sound");
  const std::optional<Setting> fromVariable =
      settingOf(std::nullopt, "--sound", "ROAMR_SOUND", environment);
  ASSERT_TRUE(fromVariable);
  EXPECT_EQ(fromVariable->value, "off");
  EXPECT_EQ(fromVariable->from, "ROAMR_SOUND");
  EXPECT_FALSE(settingOf(std::nullopt, "--data", "ROAMR_DATA", environment));
}

// A mistake is said before the terminal is taken, naming where the value came from.
TEST(MachineSetup, RefusesValuesItCannotUse) {
  testing::TempDir dir;
  // Opening a FIFO to read normally waits for a writer, so the test could hang if the path were
  // opened before its kind is checked.
  ASSERT_EQ(mkfifo((dir / "fifo.rl").c_str(), 0600), 0);
  const auto refusal = [](const std::function<void()>& choose) -> std::string {
    try {
      choose();
    } catch (const UsageError& error) {
      return error.what();
    }
    return "(accepted)";
  };
  FileTable files;
  const EnvironmentLookup none = environmentOf({});
  // Each call is wrapped in a function so that it throws inside refusal and not while the table is
  // being built.
  const struct {
    std::function<void()> choose;
    std::string message;
  } cases[] = {
      {[] {
         choosePrinter(Setting{"lpt1", "ROAMR_PRINTER"});
       },
       "ROAMR_PRINTER: 'lpt1' is not cups, cups:QUEUE, device:PATH or file:PATH"},
      {[] {
         choosePrinter(Setting{"file:", "--printer"});
       },
       "--printer: 'file:' needs a path, as in file:PATH"},
      {[] {
         choosePrinter(Setting{"device:", "ROAMR_PRINTER"});
       },
       "ROAMR_PRINTER: 'device:' needs a path, as in device:PATH"},
      {[] {
         choosePrinter(Setting{"cups:", "--printer"});
       },
       "--printer: 'cups:' needs a queue name (cups alone is the default destination)"},
      {[] {
         chooseSpeaker(Setting{"loud", "--sound"}, [] {});
       },
       "--sound: 'loud' is not alsa, bell, off or wav:PATH"},
      {[&] {
         chooseSpeaker(Setting{"wav:" + (dir / "no/x.wav").string(), "--sound"}, [] {});
       },
       "--sound: cannot write " + (dir / "no/x.wav").string() + ": No such file or directory"},
      {[&] {
         chooseDataFile(files, Setting{(dir / "nope.rl").string(), "--data"}, none);
       },
       "--data: cannot read " + (dir / "nope.rl").string() + ": No such file or directory"},
      {[&] {
         chooseDataFile(files, Setting{dir.path().string(), "ROAMR_DATA"}, none);
       },
       "ROAMR_DATA: " + dir.path().string() + " is not a file"},
      {[&] {
         chooseDataFile(files, Setting{(dir / "fifo.rl").string(), "--data"}, none);
       },
       "--data: " + (dir / "fifo.rl").string() + " is not a file"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.choose), c.message);
}

TEST(MachineSetup, ADataFileNamedOutrightIsReadWhateverItsName) {
  testing::TempDir dir;
  // The unnamed stream is closed at the end of this statement, so the ten bytes are written out
  // before the file is looked up.
  std::ofstream(dir / "mine.dat") << "0123456789";
  FileTable files;
  chooseDataFile(files, Setting{(dir / "mine.dat").string(), "--data"}, environmentOf({}));
  // Asking for ROAMR.RL reaches the ten bytes of mine.dat, while the search path still starts at
  // the current directory.
  EXPECT_EQ(files.openRandom(2, "ROAMR.RL", 1).lengthBytes(), 10U);
  EXPECT_EQ(files.searchPath().front(), ".");
}

}  // namespace
}  // namespace wayfarlex
