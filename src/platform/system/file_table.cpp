#include "platform/system/file_table.h"

#include "platform/system/runtime_error.h"

namespace wayfarlex {

RandomFile& FileTable::openRandom(int number, std::string_view name, int recordLength) {
  if (open_.contains(number)) {
    throw RuntimeError(err::kFileAlreadyOpen);
  }
  return open_.emplace(number, RandomFile::open(directory_, name, recordLength)).first->second;
}

RandomFile* FileTable::find(int number) {
  const auto it = open_.find(number);
  return it == open_.end() ? nullptr : &it->second;
}

}  // namespace wayfarlex
