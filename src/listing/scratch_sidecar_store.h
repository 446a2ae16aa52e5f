#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "listing/sidecar_writer.h"

namespace wayfarlex {

// A sidecar writer's store in a temporary file with no name in a folder: for a sidecar that is
// only compared (check --sidecar) and for the writer's scratch file of names. Gone when closed,
// however the program ends. Throws std::system_error when it cannot be made, written or read.
class ScratchSidecarStore : public SidecarStore {
 public:
  explicit ScratchSidecarStore(const std::filesystem::path& folder);
  ScratchSidecarStore(const ScratchSidecarStore&) = delete;
  ScratchSidecarStore& operator=(const ScratchSidecarStore&) = delete;
  ~ScratchSidecarStore() override;

  void append(std::span<const uint8_t> bytes) override;
  void readAt(uint64_t offset, std::span<uint8_t> bytes) override;
  void writeAt(uint64_t offset, std::span<const uint8_t> bytes) override;
  // The bytes appended so far.
  uint64_t size() const { return written_ + buffer_.size(); }

 private:
  void flush();

  int fd_ = -1;
  uint64_t written_ = 0;
  std::vector<uint8_t> buffer_;  // appended, not yet written
};

}  // namespace wayfarlex
