#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "listing/listing_index.h"
#include "listing/sidecar_section.h"

namespace wayfarlex {

// Up to kIndexBlockEntries consecutive listings' final entries and stored names, from listing
// `first` on.
struct SectionBlock {
  int32_t first = 1;
  std::vector<IndexEntry> entries;
  std::vector<uint8_t> names;  // kIndexNameBytes a listing
};

// Feeds the section builders a block at a time, each builder on a thread of its own, so that
// building one section overlaps building the others and reading the listings. Each builder still
// sees every listing once, in order. Bounded: a builder kQueuedBlocks behind holds feed() up.
class SectionFeeder {
 public:
  static constexpr size_t kQueuedBlocks = 8;

  explicit SectionFeeder(const std::vector<std::unique_ptr<SidecarSectionBuilder>>& builders);
  SectionFeeder(const SectionFeeder&) = delete;
  SectionFeeder& operator=(const SectionFeeder&) = delete;
  // Stops the builders' threads, if close() did not.
  ~SectionFeeder();

  void feed(const std::shared_ptr<const SectionBlock>& block);
  // Every block fed: waits until each builder has taken them all, then rethrows the first
  // failure of a builder, if any.
  void close();

 private:
  struct Lane {
    SidecarSectionBuilder* builder = nullptr;
    std::deque<std::shared_ptr<const SectionBlock>> queue;
    std::exception_ptr failure;
    std::thread thread;
  };
  void run(Lane& lane);
  void stop();

  std::mutex mutex_;
  std::condition_variable ready_;  // a block queued, or the end
  std::condition_variable room_;   // a block taken
  bool closed_ = false;
  std::vector<std::unique_ptr<Lane>> lanes_;
};

}  // namespace wayfarlex
