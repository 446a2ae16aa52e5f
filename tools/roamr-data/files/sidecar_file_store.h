#pragma once

#include <span>

#include "listing/sidecar_writer.h"
#include "roamr-data/files/output_file.h"

namespace wayfarlex::data {

// A sidecar writer's store in a temporary file beside its target (OutputFile): the sidecar
// itself, put in place only when committed, or the scratch file of its names, never put in place
// and removed with it.
class SidecarFileStore : public SidecarStore {
 public:
  explicit SidecarFileStore(OutputFile& file) : file_(file) {}
  void append(std::span<const uint8_t> bytes) override { file_.write(bytes); }
  void readAt(uint64_t offset, std::span<uint8_t> bytes) override { file_.readAt(offset, bytes); }
  void writeAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    file_.writeAt(offset, bytes);
  }

 private:
  OutputFile& file_;
};

}  // namespace wayfarlex::data
