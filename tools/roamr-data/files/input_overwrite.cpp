/*
 * Decides whether writing an output, or the sidecar beside it, would land on an input or an
 * input's sidecar. Each path is reduced to an identity of inode and resolved path, the identities
 * are compared pair by pair, and the first match becomes the message that refuses the command. An
 * empty result means that no pair matched.
 */
#include "roamr-data/files/input_overwrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "listing/listing_index.h"

namespace wayfarlex::data {
namespace {

// A file by what it is and where: its inode when it exists (through any link or other name),
// and its path with the links and "..", resolved as far as the folders exist.
struct FileIdentity {
  std::filesystem::path path;
  std::string shown;
  std::optional<std::pair<dev_t, ino_t>> inode;
};

FileIdentity identityOf(const std::filesystem::path& file) {
  FileIdentity identity;
  identity.shown = file.string();
  struct stat info {};
  if (file == "-") {
    identity.shown = "standard input";
    // Only a redirected regular file gets an inode here. A pipe or terminal keeps both inode and
    // path empty, so it matches nothing.
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
      identity.inode = std::make_pair(info.st_dev, info.st_ino);
    }
    return identity;
  }
  if (::stat(file.c_str(), &info) == 0) identity.inode = std::make_pair(info.st_dev, info.st_ino);
  std::error_code error;
  identity.path = std::filesystem::weakly_canonical(std::filesystem::absolute(file, error), error);
  // Falls back to tidying the text alone: a/../b becomes b without following links.
  if (error) identity.path = file.lexically_normal();
  return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  // Two known inodes settle it, so hard links match though their paths differ. If either is
  // missing, the resolved paths decide.
  if (a.inode && b.inode) return *a.inode == *b.inode;
  return !a.path.empty() && a.path == b.path;
}

}  // namespace

std::optional<std::string> overwrittenInput(const std::filesystem::path& output,
                                            std::span<const std::filesystem::path> inputs,
                                            OutputSidecar sidecar) {
  std::vector<FileIdentity> written = {identityOf(output)};
  if (sidecar == OutputSidecar::kWritten) written.push_back(identityOf(sidecarPathFor(output)));
  for (const std::filesystem::path& input : inputs) {
    const FileIdentity read = identityOf(input);
    const std::optional<FileIdentity> readSidecar =
        input == "-" ? std::nullopt : std::optional(identityOf(sidecarPathFor(input)));
    for (size_t w = 0; w < written.size(); ++w) {
      // Entry 0 is the output itself; entry 1, its sidecar, exists only with kWritten.
      const std::string writes =
          w == 0 ? "-o " + output.string() : "the sidecar " + written[w].shown + " of -o";
      std::string replaced;
      if (sameFile(written[w], read)) {
        replaced = "the input " + read.shown;
      } else if (readSidecar && sameFile(written[w], *readSidecar)) {
        replaced = readSidecar->shown + ", the sidecar of the input " + input.string();
      } else {
        continue;
      }
      std::string problem = writes;
      problem += " would replace ";
      problem += replaced;
      problem += "; give the output another name (nothing was read or written)";
      return problem;
    }
  }
  return std::nullopt;
}

}  // namespace wayfarlex::data
