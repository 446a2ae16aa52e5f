/*
 * Opens the listing file and words the note for a search that found too few listings. The causes
 * are tried in turn: a file that is too short, a named file that has gone, and no file at all.
 */
#include "listing/data_file.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "listing/listing_record.h"

namespace wayfarlex {

RandomFile& openDataFile(FileTable& files) {
  return files.openRandom(kDataFileNumber, kDataFileName, kBlockSize);
}

std::string noDataFileNote(const FileTable& files, const RandomFile& file, int64_t listings) {
  namespace fs = std::filesystem;
  // With 3 listings the note says "holds 3 listings; a file of fewer than 10".
  if (file.exists()) {
    return file.path().string() + " holds " + std::to_string(listings) +
           (listings == 1 ? " listing" : " listings") + "; a file of fewer than " +
           std::to_string(kFewestListings) + " is taken for a missing data file";
  }
  if (const fs::path* named = files.fileFor(kDataFileName)) {
    return "the listing file " + named->string() + " is no longer there";
  }
  // The folders as the user would type them: absolute, with "." and ".." worked out, each once.
  std::vector<fs::path> folders;
  for (const fs::path& folder : files.searchPath()) {
    // With an error code the call does not throw; a folder that cannot be resolved is listed as it
    // was given.
    std::error_code error;
    fs::path shown = fs::absolute(folder, error).lexically_normal();
    if (error) shown = folder;
    // "/a/b/" (a folder given with a slash at its end, or ".") is "/a/b".
    if (!shown.has_filename() && shown != shown.root_path()) shown = shown.parent_path();
    // The search is linear, so the folders keep the order in which they are tried.
    if (std::find(folders.begin(), folders.end(), shown) == folders.end()) {
      folders.push_back(shown);
    }
  }
  std::string note = "no listing file was found; " + std::string(kDataFileName) +
                     " (its name in any case) was looked for in:";
  for (const fs::path& folder : folders) note += "\n  " + folder.string();
  note += "\nName the file with --data=FILE or ROAMR_DATA=FILE.";
  return note;
}

}  // namespace wayfarlex
