// The small programs the scan comparison (bench/scan_compare.py) needs beside the program: the
// plain-reading references, the SQLite database of the same listings and the SQL of the same
// selection, the names file and the floor loop's arguments, and a timer for a command run in a
// terminal. The page-cache states are set by the script itself.
//
//   bench_tool resident FILE...       the share of each FILE in the page cache (0 to 1)
//   bench_tool read-loop FILE         read() FILE to its end in 128 KiB pieces
//   bench_tool touch-records FILE     map FILE and touch one byte of every 1009-byte record
//   bench_tool sqlite-load FILE DB    the listings of FILE as a table, with an index on
//                                     (latitude, longitude) as the program reads them, an R*Tree
//                                     on the same and a table of (listing, subject)
//   bench_tool city-sql LAT LON RANGE SUBJECT [full|index|rtree]
//                                     the geography search's selection as one SQL count
//   bench_tool near-sql LAT LON MILES rtree|index count|csv|distances
//                                     find --near's selection (signed degrees) as SQL: the
//                                     program's box round the point, then the great-circle
//                                     distance worked out as the program does
//   bench_tool names-dump FILE OUT    every listing's name, decoded, one a line
//   bench_tool floor-args FILE SIDECAR LAT LON RANGE SUBJECT
//                                     what floor_loop needs: where the sidecar's entries start,
//                                     how many there are, the subject's code and the box
//   bench_tool timed OUT CMD ARGS...  run CMD with the terminal as its output; its wall time in
//                                     nanoseconds and peak memory in KiB go to OUT

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "query/great_circle.h"
#include "query/search_box.h"

namespace {

using namespace wayfarlex;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_tool: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

int openOrDie(const std::string& path, int flags, mode_t mode = 0644) {
  const int fd = ::open(path.c_str(), flags, mode);
  if (fd < 0) die(path);
  return fd;
}

uint64_t fileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) die("fstat");
  return static_cast<uint64_t>(st.st_size);
}

double residentShare(const std::string& path) {
  Fd f(openOrDie(path, O_RDONLY));
  const uint64_t size = fileSize(f.fd);
  if (size == 0) return 1.0;
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, f.fd, 0);
  if (map == MAP_FAILED) die("mmap " + path);
  const long page = ::sysconf(_SC_PAGESIZE);
  const size_t pages = (size + static_cast<uint64_t>(page) - 1) / static_cast<uint64_t>(page);
  std::vector<unsigned char> in(pages);
  if (::mincore(map, size, in.data()) != 0) die("mincore " + path);
  ::munmap(map, size);
  size_t resident = 0;
  for (unsigned char c : in) resident += c & 1U;
  return static_cast<double>(resident) / static_cast<double>(pages);
}

// 128 KiB at a time, as cat reads, into a page-aligned buffer (the kernel copies into a
// misaligned one several times more slowly): a piece that stays in the core's cache.
uint64_t readAll(int fd) {
  constexpr size_t kPiece = size_t{128} << 10;
  std::unique_ptr<char, decltype(&std::free)> piece(
      static_cast<char*>(std::aligned_alloc(4096, kPiece)), &std::free);
  std::span<char> buffer(piece.get(), kPiece);
  uint64_t total = 0;
  unsigned sum = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) die("read");
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
    sum += static_cast<unsigned char>(buffer[0]);
  }
  if (sum == 1) std::fputc(' ', stderr);  // keeps the loop from being optimised away
  return total;
}

// Calls `each` with every whole listing of the data file at `path`, in order.
template <class Each>
void forEachListing(const std::string& path, Each each) {
  Fd f(openOrDie(path, O_RDONLY));
  std::vector<uint8_t> record(kBlockSize);
  const uint64_t size = fileSize(f.fd);
  for (uint64_t at = 0; at + kBlockSize <= size; at += kBlockSize) {
    if (::pread(f.fd, record.data(), kBlockSize, static_cast<off_t>(at)) != kBlockSize) {
      die("pread " + path);
    }
    each(ListingBytes(record.data(), kBlockSize));
  }
}

int readLoop(const std::string& path) {
  Fd f(openOrDie(path, O_RDONLY));
  std::printf("%" PRIu64 "\n", readAll(f.fd));
  return 0;
}

int touchRecords(const std::string& path) {
  Fd f(openOrDie(path, O_RDONLY));
  const uint64_t size = fileSize(f.fd);
  const auto* map =
      static_cast<const volatile uint8_t*>(::mmap(nullptr, size, PROT_READ, MAP_SHARED, f.fd, 0));
  if (map == MAP_FAILED) die("mmap " + path);
  unsigned sum = 0;
  uint64_t records = 0;
  for (uint64_t at = 0; at < size; at += kBlockSize, ++records) sum += map[at];
  std::printf("%" PRIu64 " %u\n", records, sum & 1U);
  return 0;
}

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "bench_tool: sqlite: %s\n", error ? error : "?");
    std::exit(1);
  }
}

// Every field as text, decoded as the viewer decodes it, and the coordinates as the program reads
// them: single precision, west positive. Each coordinate goes in as the double of the float, which
// is exact, so SQLite's double comparisons with the box's float bounds decide as the program's
// float comparisons do.
int sqliteLoad(const std::string& path, const std::string& dbPath) {
  ::unlink(dbPath.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) die("sqlite3_open " + dbPath);
  exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  std::string create = "CREATE TABLE listings(";
  for (const FieldSlot& slot : allFields()) create += std::string(slot.name) + "_text TEXT, ";
  create += "latitude REAL, longitude REAL)";
  exec(db, create.c_str());
  std::string insert = "INSERT INTO listings VALUES(";
  for (size_t i = 0; i < allFields().size() + 2; ++i) insert += i == 0 ? "?" : ",?";
  insert += ")";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    die("prepare");
  }
  exec(db, "BEGIN");
  std::string text;
  forEachListing(path, [&](ListingBytes listing) {
    int column = 1;
    for (const FieldSlot& slot : allFields()) {
      decodeFieldInto(text, listing, slot);
      sqlite3_bind_text(statement, column++, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    }
    decodeFieldInto(text, listing, field::kLatitudeText);
    sqlite3_bind_double(statement, column++, static_cast<double>(readCoordinate(text)));
    decodeFieldInto(text, listing, field::kLongitudeText);
    sqlite3_bind_double(statement, column++, static_cast<double>(readCoordinate(text)));
    if (sqlite3_step(statement) != SQLITE_DONE) die("insert");
    sqlite3_reset(statement);
  });
  sqlite3_finalize(statement);
  exec(db, "COMMIT");
  exec(db, "CREATE INDEX listings_at ON listings(latitude, longitude)");
  // The spatial index a developer would pick: an R*Tree of points (its 32-bit bounds hold each
  // coordinate exactly, being floats), with the subjects in a table of their own to join.
  exec(db,
       "CREATE VIRTUAL TABLE listings_box USING rtree(id, lat_min, lat_max, lon_min, lon_max);"
       "INSERT INTO listings_box SELECT rowid, latitude, latitude, longitude, longitude "
       "FROM listings;"
       "CREATE TABLE listing_subjects(listing INTEGER, subject TEXT, PRIMARY KEY(listing, "
       "subject)) WITHOUT ROWID;"
       "INSERT OR IGNORE INTO listing_subjects SELECT rowid, subject1_text FROM listings "
       "UNION ALL SELECT rowid, subject2_text FROM listings "
       "UNION ALL SELECT rowid, subject3_text FROM listings;");
  exec(db, "ANALYZE");
  sqlite3_close(db);
  return 0;
}

std::string exactly(float value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

std::string boxSql(const SearchBox& box, const char* lat, const char* lon) {
  return std::string(lat) + " > " + exactly(box.latMin) + " AND " + lat + " < " +
         exactly(box.latMax) + " AND " + lon + " > " + exactly(box.lonMin) + " AND " + lon + " < " +
         exactly(box.lonMax);
}

int citySql(float lat, float lon, const std::string& range, const std::string& subject,
            const std::string& plan) {
  const SearchBox box = makeSearchBox(lat, lon, range == "LOW" ? Range::kLow : Range::kNone);
  if (plan == "rtree") {
    // A listing with the subject in two of its fields counts once, as in the program.
    std::printf(
        "SELECT count(*) FROM listings_box b WHERE %s AND EXISTS (SELECT 1 FROM "
        "listing_subjects s WHERE s.listing = b.id AND s.subject = '%s');\n",
        (boxSql(box, "b.lat_min", "b.lon_min") + " AND " + boxSql(box, "b.lat_max", "b.lon_max"))
            .c_str(),
        subject.c_str());
    return 0;
  }
  const std::string from =
      plan == "full" ? "listings NOT INDEXED" : "listings INDEXED BY listings_at";
  std::printf(
      "SELECT count(*) FROM %s WHERE (subject1_text = '%s' OR subject2_text = '%s' OR "
      "subject3_text = '%s') AND %s;\n",
      from.c_str(), subject.c_str(), subject.c_str(), subject.c_str(),
      boxSql(box, "latitude", "longitude").c_str());
  return 0;
}

// The haversine of the program's greatCircleMiles in SQL, in its order of operations, so that a
// listing at the limit is decided alike; LAT and LON are the listing's columns (west positive).
std::string distanceSql(double lat, double lon, const std::string& latColumn,
                        const std::string& lonColumn) {
  char radians[40];
  std::snprintf(radians, sizeof radians, "%.17g", std::numbers::pi / 180.0);
  const std::string k = radians;
  const std::string dLat = "((" + latColumn + " - " + exactly(lat) + ") * " + k + " / 2)";
  const std::string dLon = "((-" + lonColumn + " - " + exactly(lon) + ") * " + k + " / 2)";
  const std::string a = "(sin(" + dLat + ") * sin(" + dLat + ") + cos(" + exactly(lat) + " * " + k +
                        ") * cos(" + latColumn + " * " + k + ") * sin(" + dLon + ") * sin(" + dLon +
                        "))";
  char radius[40];
  std::snprintf(radius, sizeof radius, "%.17g", 2 * kEarthRadiusMiles);
  return std::string(radius) + " * asin(sqrt(min(1.0, max(0.0, " + a + "))))";
}

int nearSql(double lat, double lon, double miles, const std::string& plan,
            const std::string& output) {
  const SearchBox box = boxAround(lat, lon, miles);
  std::string columns;
  for (const FieldSlot& slot : allFields()) {
    columns += (columns.empty() ? "" : ", ") + std::string("l.") + std::string(slot.name) + "_text";
  }
  char limit[40];
  std::snprintf(limit, sizeof limit, "%.17g", miles);
  std::string where;
  std::string from;
  std::string distance;
  if (plan == "rtree") {
    distance = distanceSql(lat, lon, "b.lat_min", "b.lon_min");
    from = "listings_box b";
    where = boxSql(box, "b.lat_min", "b.lon_min") + " AND " + boxSql(box, "b.lat_max", "b.lon_max");
  } else {
    distance = distanceSql(lat, lon, "l.latitude", "l.longitude");
    from = "listings l INDEXED BY listings_at";
    where = boxSql(box, "l.latitude", "l.longitude");
  }
  where += " AND " + distance + " <= " + limit;
  if (output == "count") {
    std::printf("SELECT count(*) FROM %s WHERE %s;\n", from.c_str(), where.c_str());
  } else if (output == "distances") {
    std::printf("SELECT %s AS d FROM %s WHERE %s ORDER BY d;\n", distance.c_str(), from.c_str(),
                where.c_str());
  } else if (plan == "rtree") {
    // For sqlite3 -csv -header: the rows in listing order, as find writes them.
    std::printf(
        "SELECT %s, round(%s, 2) AS distance_miles FROM %s JOIN listings l ON l.rowid = b.id "
        "WHERE %s ORDER BY b.id;\n",
        columns.c_str(), distanceSql(lat, lon, "l.latitude", "l.longitude").c_str(), from.c_str(),
        where.c_str());
  } else {
    std::printf("SELECT %s, round(%s, 2) AS distance_miles FROM %s WHERE %s ORDER BY l.rowid;\n",
                columns.c_str(), distance.c_str(), from.c_str(), where.c_str());
  }
  return 0;
}

int namesDump(const std::string& path, const std::string& outPath) {
  FILE* out = std::fopen(outPath.c_str(), "wb");
  if (!out) die(outPath);
  std::string text;
  forEachListing(path, [&](ListingBytes listing) {
    decodeFieldInto(text, listing, field::kPlaceName);
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) die("write " + outPath);
  });
  if (std::fclose(out) != 0) die("close " + outPath);
  return 0;
}

// Where the sidecar's entries start, found by the entries themselves (the first listings' as the
// listing library works them out) rather than by the header's layout, which may change.
int floorArgs(char** argv) {
  const std::string path = argv[0];
  const std::string sidecar = argv[1];
  Fd data(openOrDie(path, O_RDONLY));
  const auto listings = static_cast<uint64_t>(listingCountForLength(fileSize(data.fd)));
  const uint64_t probe = std::min<uint64_t>(listings, 256);
  std::vector<uint8_t> record(kBlockSize);
  std::vector<IndexEntry> wanted(probe);
  for (uint64_t n = 0; n < probe; ++n) {
    if (::pread(data.fd, record.data(), kBlockSize, static_cast<off_t>(n * kBlockSize)) !=
        kBlockSize) {
      die("pread " + path);
    }
    wanted[n] = indexEntryFor(ListingBytes(record.data(), kBlockSize));
  }
  Fd side(openOrDie(sidecar, O_RDONLY));
  const uint64_t size = fileSize(side.fd);
  const uint64_t span = probe * sizeof(IndexEntry);
  std::vector<uint8_t> head(std::min<uint64_t>(size, uint64_t{64} << 20));
  if (::pread(side.fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size())) {
    die("pread " + sidecar);
  }
  const auto* want = reinterpret_cast<const uint8_t*>(wanted.data());
  uint64_t offset = 0;
  for (; offset + span <= head.size(); ++offset) {
    if (std::memcmp(head.data() + offset, want, span) == 0) break;
  }
  if (probe == 0 || offset + span > head.size() || offset + listings * sizeof(IndexEntry) > size) {
    std::fprintf(stderr, "bench_tool: %s holds no entries of %s\n", sidecar.c_str(), path.c_str());
    return 1;
  }
  const SearchBox box =
      makeSearchBox(std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr),
                    std::string_view(argv[4]) == "LOW" ? Range::kLow : Range::kNone);
  // Hexadecimal floats, so that the C program reads the box's bounds exactly.
  std::printf("%" PRIu64 " %" PRIu64 " %u %a %a %a %a\n", offset, listings,
              static_cast<unsigned>(subjectCode(argv[5])), static_cast<double>(box.latMin),
              static_cast<double>(box.latMax), static_cast<double>(box.lonMin),
              static_cast<double>(box.lonMax));
  return 0;
}

int timed(const std::string& out, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) die("fork");
  if (child == 0) {
    ::execvp(argv[0], argv);
    std::_Exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) < 0) die("wait4");
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  const std::string temporary = out + ".part";
  FILE* file = std::fopen(temporary.c_str(), "w");
  if (!file) die(temporary);
  std::fprintf(file, "%lld %ld %d\n", static_cast<long long>(ns), usage.ru_maxrss,
               WIFEXITED(status) ? WEXITSTATUS(status) : 128);
  std::fclose(file);
  if (::rename(temporary.c_str(), out.c_str()) != 0) die("rename " + temporary);
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: bench_tool COMMAND ARGS (see bench/bench_tool.cpp)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view command = argv[1];
  const std::string file = argv[2];
  if (command == "resident") {
    for (int i = 2; i < argc; ++i) std::printf("%.3f\n", residentShare(argv[i]));
    return 0;
  }
  if (command == "read-loop") return readLoop(file);
  if (command == "touch-records") return touchRecords(file);
  if (command == "sqlite-load" && argc == 4) return sqliteLoad(file, argv[3]);
  if (command == "city-sql" && argc >= 6) {
    return citySql(std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr), argv[4], argv[5],
                   argc > 6 ? argv[6] : "index");
  }
  if (command == "near-sql" && argc == 7) {
    return nearSql(std::strtod(argv[2], nullptr), std::strtod(argv[3], nullptr),
                   std::strtod(argv[4], nullptr), argv[5], argv[6]);
  }
  if (command == "names-dump" && argc == 4) return namesDump(file, argv[3]);
  if (command == "floor-args" && argc == 8) return floorArgs(argv + 2);
  if (command == "timed" && argc >= 4) return timed(file, argv + 3);
  return usage();
}
