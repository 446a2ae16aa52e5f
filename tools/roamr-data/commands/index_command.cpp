#include "roamr-data/commands/index_command.h"

#include <sys/stat.h>

#include <system_error>

#include "listing/listing_index.h"
#include "listing/listing_scanner.h"
#include "listing/scratch_sidecar_store.h"
#include "listing/sidecar_section_builders.h"
#include "listing/sidecar_writer.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/base/listing_decoding.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/files/output_file.h"
#include "roamr-data/files/sidecar_file_store.h"

namespace wayfarlex::data {
namespace {

// A sidecar is read by whoever reads its data file: it gets the data file's read and write bits,
// never those of an old sidecar it replaces (which may be one nobody can read).
mode_t sidecarPermissionsFor(const std::filesystem::path& data) {
  struct stat info {};
  if (::stat(data.c_str(), &info) == 0) return info.st_mode & 0666;
  // umask() only reads by setting: put it straight back.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0644 & ~mask;
}

}  // namespace

int indexCommand(const std::filesystem::path& data, std::ostream& err, bool showProgress) {
  std::filesystem::path sidecar = sidecarPathFor(data);
  try {
    const RandomFile file = openDataFile(data);
    // Beside the file found, named after it as the program looks for it.
    sidecar = sidecarPathFor(file.path());
    const std::filesystem::path folder =
        sidecar.has_parent_path() ? sidecar.parent_path() : std::filesystem::path(".");
    OutputFile out(sidecar, sidecarPermissionsFor(file.path()));
    SidecarFileStore outStore(out);
    // The names wait here until the entries are all written.
    ScratchSidecarStore scratchStore(folder);
    SidecarWriter writer(outStore, scratchStore, sidecarSectionBuilders(folder),
                         SidecarListings::kFinalAsAdded);
    ListingScanner scanner(file);
    const int32_t listings = scanner.listingCount();
    ProgressLine progress(err, showProgress, data.string(), static_cast<uint64_t>(listings));
    for (int32_t n = 1; n <= listings; ++n) {
      writer.add(scanner.listing(n));
      if (n % kIndexBlockEntries == 0 || n == listings) {
        progress.advance(static_cast<uint64_t>(n), n);
      }
    }
    writer.finish(file);
    out.commit();
  } catch (const RuntimeError& e) {
    err << kTool << data.string() << ": cannot read: " << readFailureText(data, e) << '\n';
    return 1;
  } catch (const OutputRefused& refused) {
    err << kTool << refused.what() << "\n";
    return 1;
  } catch (const std::system_error& error) {
    err << kTool << sidecar.string() << ": cannot write the sidecar: " << error.code().message()
        << "\n";
    return 1;
  }
  return 0;
}

}  // namespace wayfarlex::data
