#pragma once

#include <filesystem>
#include <map>
#include <string_view>

#include "platform/system/random_file.h"

namespace wayfarlex {

// The program's open files by number, looked for in one directory (the current one, or a
// test's own folder).
class FileTable {
 public:
  explicit FileTable(std::filesystem::path directory = ".") : directory_(std::move(directory)) {}

  void setDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }
  const std::filesystem::path& directory() const { return directory_; }

  // Opens `name` for random access as file `number`; a number already in use is error 55.
  RandomFile& openRandom(int number, std::string_view name, int recordLength);
  RandomFile* find(int number);
  void closeAll() { open_.clear(); }
  bool anyOpen() const { return !open_.empty(); }

 private:
  std::filesystem::path directory_;
  std::map<int, RandomFile> open_;
};

}  // namespace wayfarlex
