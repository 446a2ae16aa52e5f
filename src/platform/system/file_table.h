#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/random_file.h"

namespace wayfarlex {

// The program's open files by number. A name is looked for in each folder of a search path in
// turn (the current directory alone, unless told otherwise); the first folder that holds it, in
// any case, wins.
class FileTable {
 public:
  explicit FileTable(std::filesystem::path directory = ".") : searchPath_{std::move(directory)} {}

  // One folder only (a test's own folder).
  void setDirectory(std::filesystem::path directory) { searchPath_ = {std::move(directory)}; }
  const std::filesystem::path& directory() const { return searchPath_.front(); }
  void setSearchPath(std::vector<std::filesystem::path> folders);
  const std::vector<std::filesystem::path>& searchPath() const { return searchPath_; }
  // `name` is always the file at `path`, wherever the search would have looked.
  void setFileFor(std::string_view name, std::filesystem::path path);
  // The file set for `name`, or nullptr when the search path is used.
  const std::filesystem::path* fileFor(std::string_view name) const {
    return named_ && named_->first == name ? &named_->second : nullptr;
  }

  // Opens `name` for random access as file `number`; a number already in use is error 55. A
  // name found nowhere opens as an empty file, as in the first folder.
  RandomFile& openRandom(int number, std::string_view name, int recordLength);
  RandomFile* find(int number);
  void closeAll() { open_.clear(); }
  bool anyOpen() const { return !open_.empty(); }

 private:
  std::vector<std::filesystem::path> searchPath_;
  std::optional<std::pair<std::string, std::filesystem::path>> named_;
  std::map<int, RandomFile> open_;
};

}  // namespace wayfarlex
