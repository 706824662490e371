#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

// Blocks of input read on a thread of their own, worked on by worker threads, and handed to the
// calling thread in the order they were read: whatever the calling thread writes comes out in
// input order however the workers finish, and it does nothing but write. A fixed ring of blocks
// bounds the memory: a few blocks for each worker, reused as the calling thread is done with
// them.

namespace korimba {

// The most threads a conversion starts, whatever it is asked for.
constexpr int kMostConversionThreads = 256;

// The threads a conversion can use: the cores the process may run on (its CPU affinity), or
// the hardware's count where that cannot be read; at least 1.
inline int availableThreads() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        cores = cores > 0 && cores < allowed ? cores : allowed;
    }
#endif
    return cores > 0 ? cores : 1;
}

template <class Block>
class OrderedBlocks {
  public:
    // fill(block) reads the next block into a block as it came back last time (false at the end
    // of the input: nothing more is read); work(worker, block) works on it, worker counting from
    // 0 to workers - 1 so that each worker can keep state of its own. With workers, fill runs on
    // a reading thread and work on the workers, which start as the blocks come (a short input
    // starts no more than it has blocks); with none, both run on the calling thread within
    // next().
    OrderedBlocks(int workers, std::size_t blocksPerWorker, std::function<bool(Block&)> fill,
                  std::function<void(int, Block&)> work)
        : fill_(std::move(fill)),
          work_(std::move(work)),
          workers_(workers > 0 ? workers : 0),
          slots_(workers > 0 ? static_cast<std::size_t>(workers) * blocksPerWorker : 1) {
        if (workers_ > 0) {
            reading_ = std::thread([this] { read(); });
        }
    }
    // Stops: nothing more is read, and blocks not begun are dropped; waits for the blocks being
    // read or worked on.
    ~OrderedBlocks() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        slotFree_.notify_all();
        workReady_.notify_all();
        if (reading_.joinable()) {
            reading_.join();  // before the workers: it starts them
        }
        for (std::thread& t : threads_) {
            t.join();
        }
    }
    OrderedBlocks(const OrderedBlocks&) = delete;
    OrderedBlocks& operator=(const OrderedBlocks&) = delete;

    // The next block in input order, worked on; null at the end of the input. It stays the
    // caller's until the next call.
    Block* next() {
        if (workers_ == 0) {
            Block& block = slots_.front().block;
            if (ended_ || !fill_(block)) {
                ended_ = true;
                return nullptr;
            }
            work_(0, block);
            return &block;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (holding_) {
            holding_ = false;
            ++released_;
            slotFree_.notify_one();
        }
        blockDone_.wait(lock, [this] {
            return (taken_ < read_ && slots_[taken_ % slots_.size()].done) ||
                   (ended_ && taken_ == read_);
        });
        if (taken_ == read_) {
            return nullptr;
        }
        holding_ = true;
        return &slots_[taken_++ % slots_.size()].block;
    }

  private:
    // Each block on cache lines of its own: the workers write to their blocks all the time.
    struct alignas(64) Slot {
        Block block;
        bool done = false;  // under mutex_
    };

    // The reading thread: each block read into a free slot and queued for the workers.
    void read() {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                slotFree_.wait(lock,
                               [this] { return stopping_ || read_ - released_ < slots_.size(); });
                if (stopping_) {
                    return;
                }
                slot = &slots_[read_ % slots_.size()];
            }
            const bool more = fill_(slot->block);
            std::size_t out = 0;  // blocks read and not given back
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) {
                    return;
                }
                if (!more) {
                    ended_ = true;
                } else {
                    slot->done = false;
                    queue_.push_back(slot);
                    ++read_;
                    out = read_ - released_;
                }
            }
            if (!more) {
                blockDone_.notify_all();
                return;
            }
            workReady_.notify_one();
            if (threads_.size() < static_cast<std::size_t>(workers_) && threads_.size() < out) {
                const int w = static_cast<int>(threads_.size());
                threads_.emplace_back([this, w] { serve(w); });
            }
        }
    }

    void serve(int worker) {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                workReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) {
                    return;
                }
                slot = queue_.front();
                queue_.pop_front();
            }
            work_(worker, slot->block);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot->done = true;
            }
            blockDone_.notify_one();
        }
    }

    std::function<bool(Block&)> fill_;
    std::function<void(int, Block&)> work_;
    const int workers_;
    std::vector<Slot> slots_;
    std::thread reading_;
    std::vector<std::thread> threads_;  // the reading thread's alone until it is joined
    std::mutex mutex_;
    std::condition_variable slotFree_;
    std::condition_variable workReady_;
    std::condition_variable blockDone_;
    std::deque<Slot*> queue_;
    bool stopping_ = false;
    bool ended_ = false;
    bool holding_ = false;      // the caller holds the block it took last
    std::size_t read_ = 0;      // blocks read, changed by the reading thread under mutex_
    std::size_t taken_ = 0;     // by the caller
    std::size_t released_ = 0;  // and given back
};

}  // namespace korimba
