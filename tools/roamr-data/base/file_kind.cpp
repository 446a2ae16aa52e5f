/*
 * Puts a stat mode's file type into words with an article, ready to follow "is" in a message;
 * regular files get the last phrase too.
 */
#include "roamr-data/base/file_kind.h"

#include <sys/stat.h>

namespace wayfarlex::data {

const char* fileKindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace wayfarlex::data
