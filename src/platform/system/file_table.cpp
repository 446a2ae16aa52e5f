/*
 * Keeps open files by number and decides which folder a name is opened from. A file set for a name
 * takes precedence over the search path, which is never left empty because its first folder is the
 * fallback.
 */
#include "platform/system/file_table.h"

#include "platform/system/runtime_error.h"

namespace wayfarlex {

void FileTable::setSearchPath(std::vector<std::filesystem::path> folders) {
  if (folders.empty()) folders.emplace_back(".");
  searchPath_ = std::move(folders);
}

void FileTable::setFileFor(std::string_view name, std::filesystem::path path) {
  // Only one name can be set at a time; a second call replaces the first.
  named_.emplace(std::string(name), std::move(path));
}

RandomFile& FileTable::openRandom(int number, std::string_view name, int recordLength) {
  if (open_.contains(number)) {
    throw RuntimeError(err::kFileAlreadyOpen);
  }
  const auto opened = [&](RandomFile file) -> RandomFile& {
    return open_.emplace(number, std::move(file)).first->second;
  };
  // The comparison is exact, case included. If the set file is missing, an empty file is opened
  // and the search path is not tried.
  if (named_ && named_->first == name) {
    const std::filesystem::path& path = named_->second;
    return opened(RandomFile::open(path.parent_path().empty() ? "." : path.parent_path(),
                                   path.filename().string(), recordLength));
  }
  // An error thrown by an opening ends the search; later folders are not tried.
  for (const std::filesystem::path& folder : searchPath_) {
    RandomFile file = RandomFile::open(folder, name, recordLength);
    if (file.exists()) return opened(std::move(file));
  }
  return opened(RandomFile::open(searchPath_.front(), name, recordLength));
}

RandomFile* FileTable::find(int number) {
  const auto it = open_.find(number);
  return it == open_.end() ? nullptr : &it->second;
}

}  // namespace wayfarlex
