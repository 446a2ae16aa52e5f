/* The floor of the geography search on the column sidecar: one plain pass over its 16-byte
 * entries, read once in large blocks with pread(), with the same subject and box test, printing
 * how many listings pass. No checks, no threads, no screen: what the program's search costs at the
 * least once it reads the sidecar. bench_tool floor-args works out the arguments.
 *
 *   floor_loop SIDECAR OFFSET COUNT SUBJECT_CODE LAT_MIN LAT_MAX LON_MIN LON_MAX
 */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The layout of IndexEntry in src/listing/listing_index.h. */
struct entry {
  float latitude;
  float longitude;
  uint8_t subjects[3];
  uint8_t state;
  uint8_t flags;
  uint8_t unused[3];
};
_Static_assert(sizeof(struct entry) == 16, "the sidecar's entries are 16 bytes");

enum { kBlockEntries = 1 << 18 }; /* 4 MiB a read */

int main(int argc, char** argv) {
  if (argc != 9) {
    fprintf(stderr, "usage: floor_loop SIDECAR OFFSET COUNT SUBJECT LATMIN LATMAX LONMIN LONMAX\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 1;
  }
  const off_t offset = (off_t)strtoull(argv[2], NULL, 10);
  const uint64_t count = strtoull(argv[3], NULL, 10);
  const uint8_t code = (uint8_t)strtoul(argv[4], NULL, 10);
  /* Hexadecimal floats: the box's bounds exactly as the program computes them. */
  const float latMin = strtof(argv[5], NULL);
  const float latMax = strtof(argv[6], NULL);
  const float lonMin = strtof(argv[7], NULL);
  const float lonMax = strtof(argv[8], NULL);
  struct entry* block = aligned_alloc(4096, sizeof(struct entry) * kBlockEntries);
  if (block == NULL) return 1;
  uint64_t selected = 0;
  for (uint64_t done = 0; done < count;) {
    const uint64_t want = count - done < kBlockEntries ? count - done : kBlockEntries;
    const ssize_t got = pread(fd, block, want * sizeof(struct entry),
                              offset + (off_t)(done * sizeof(struct entry)));
    if (got <= 0 || (size_t)got % sizeof(struct entry) != 0) {
      fprintf(stderr, "floor_loop: short read of %s\n", argv[1]);
      return 1;
    }
    const uint64_t n = (uint64_t)got / sizeof(struct entry);
    for (uint64_t i = 0; i < n; ++i) {
      const struct entry* e = &block[i];
      const unsigned subject =
          (unsigned)(e->subjects[0] == code) | (e->subjects[1] == code) | (e->subjects[2] == code);
      const unsigned inside = (unsigned)(latMin < e->latitude) & (e->latitude < latMax) &
                              (lonMin < e->longitude) & (e->longitude < lonMax);
      selected += subject & inside;
    }
    done += n;
  }
  free(block);
  close(fd);
  printf("%llu\n", (unsigned long long)selected);
  return 0;
}
