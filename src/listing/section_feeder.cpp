/*
 * Runs the section builders side by side. feed() puts the same shared block on each lane's queue,
 * and the lane's thread takes it off and passes its listings to that lane's builder. mutex_ guards
 * the queues and closed_; the building goes on outside it. close() follows the last feed() and
 * lets the lanes drain before it reports a failure.
 */
#include "listing/section_feeder.h"

namespace wayfarlex {

SectionFeeder::SectionFeeder(const std::vector<std::unique_ptr<SidecarSectionBuilder>>& builders) {
  for (const auto& builder : builders) {
    lanes_.push_back(std::make_unique<Lane>());
    lanes_.back()->builder = builder.get();
  }
  try {
    for (const auto& lane : lanes_)
      lane->thread = std::thread([this, &lane = *lane] { run(lane); });
  } catch (...) {
    // No destructor runs after a constructor throws, and destroying a joinable std::thread ends
    // the process, so the threads already started are joined here.
    stop();
    throw;
  }
}

SectionFeeder::~SectionFeeder() { stop(); }

void SectionFeeder::run(Lane& lane) {
  for (;;) {
    std::shared_ptr<const SectionBlock> block;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return !lane.queue.empty() || closed_; });
      if (lane.queue.empty()) return;
      block = std::move(lane.queue.front());
      lane.queue.pop_front();
    }
    room_.notify_all();
    // After a failure the lane still takes its blocks, so that feed() is never held up.
    if (lane.failure) continue;
    try {
      for (size_t k = 0; k < block->entries.size(); ++k) {
        const std::span<const uint8_t, kIndexNameBytes> name(
            block->names.data() + k * kIndexNameBytes, kIndexNameBytes);
        lane.builder->add(block->first + static_cast<int32_t>(k), block->entries[k], name);
      }
    } catch (...) {
      lane.failure = std::current_exception();
    }
  }
}

void SectionFeeder::feed(const std::shared_ptr<const SectionBlock>& block) {
  if (lanes_.empty()) return;
  std::unique_lock lock(mutex_);
  for (const auto& lane : lanes_) {
    // The wait gives up mutex_, so that the full lane can take a block.
    room_.wait(lock, [&] { return lane->queue.size() < kQueuedBlocks; });
    lane->queue.push_back(block);
    ready_.notify_all();
  }
}

void SectionFeeder::stop() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
  for (const auto& lane : lanes_) {
    if (lane->thread.joinable()) lane->thread.join();
  }
}

void SectionFeeder::close() {
  stop();
  for (const auto& lane : lanes_) {
    // Read without mutex_, as stop() has joined the threads. Of several failures, the earliest
    // lane's is thrown, not the earliest in time.
    if (lane->failure) std::rethrow_exception(lane->failure);
  }
}

}  // namespace wayfarlex
