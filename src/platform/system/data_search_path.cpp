/*
 * Builds the ordered list of folders to search for data and checks a file that was named outright.
 * The environment comes in as a function, so the list can be built from other values than the
 * process's own. The list holds candidates only: nothing here tests whether a folder exists, and
 * duplicates stay in.
 */
#include "platform/system/data_search_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace wayfarlex {

EnvironmentLookup processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The name is copied because a string_view need not end in a null, which getenv requires. A
    // variable set to nothing comes back as an empty string, not as nullopt.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

NamedFileFault checkNamedFile(const std::string& path, std::string& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  const bool readable = fd >= 0 && ::fstat(fd, &info) == 0;
  const int error = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  if (!readable) {
    problem = "cannot read " + path + ": " + std::strerror(error);
    return NamedFileFault::kUnreadable;
  }
  // A directory can be opened for reading, so the type needs its own test. Links were followed by
  // the opening: a link to a regular file passes.
  if (!S_ISREG(info.st_mode)) {
    problem = path + " is not a file";
    return NamedFileFault::kNotAFile;
  }
  return NamedFileFault::kNone;
}

std::vector<std::filesystem::path> dataSearchPath(const std::filesystem::path& programFolder,
                                                  const EnvironmentLookup& environment) {
  namespace fs = std::filesystem;
  constexpr std::string_view kOwnFolder = "wayfarlex";
  // This first entry means the result is never empty.
  std::vector<fs::path> path{"."};
  if (!programFolder.empty()) {
    path.push_back(programFolder);
    path.push_back(programFolder / ".." / "share" / kOwnFolder);
  }
  // A relative XDG_DATA_HOME counts as unset and falls back to HOME; if that is not absolute
  // either, no user folder is added.
  const std::optional<std::string> dataHome = environment("XDG_DATA_HOME");
  if (dataHome && fs::path(*dataHome).is_absolute()) {
    path.push_back(fs::path(*dataHome) / kOwnFolder);
  } else if (const std::optional<std::string> home = environment("HOME");
             home && fs::path(*home).is_absolute()) {
    path.push_back(fs::path(*home) / ".local" / "share" / kOwnFolder);
  }
  std::string dataDirs = environment("XDG_DATA_DIRS").value_or("");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  size_t start = 0;
  // For "/a:/b" the pieces are "/a" and "/b", then start is 6, past the size of 5, and the loop
  // ends. Empty pieces, as in "/a::/b", are not absolute and drop out.
  while (start <= dataDirs.size()) {
    size_t end = dataDirs.find(':', start);
    if (end == std::string::npos) end = dataDirs.size();
    const fs::path folder = dataDirs.substr(start, end - start);
    if (folder.is_absolute()) path.push_back(folder / kOwnFolder);
    start = end + 1;
  }
  return path;
}

// Reads the Linux link to the running executable. On failure the empty result makes dataSearchPath
// leave out both folders that depend on it.
std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return program.parent_path();
}

}  // namespace wayfarlex
