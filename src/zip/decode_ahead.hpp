#pragma once
// Decoding a batch's entries ahead of the writer. A second thread inflates and checks the
// entries in order and writes down what the decoder did: the bytes it sent on, each point
// where it reported progress or looked for a cancel, and how it ended. The run's own thread
// plays that record back into the entry's output, calling the same hooks with the same
// values in the same order, so every event fires where and as it would without the second
// thread. Decoded bytes wait in a bounded space: a large entry streams through it, and the
// decoder never runs more than that space (and a bounded number of entries) ahead.

#include "zip/fifo_space.hpp"
#include "zip/zip_decoder.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ludrin::zip {

// Whether batches decode ahead: on a machine with a spare core, unless the environment sets
// LUDRIN_DECODE_AHEAD=0. Tests and benchmarks may decide for the whole process instead.
bool DecodeAheadWanted();
void SetDecodeAheadWanted(std::optional<bool> wanted);

class DecodeAhead {
public:
    static constexpr std::size_t kSpaceSize = 4 * kDecodeChunkSize;
    static constexpr std::size_t kEntriesAhead = 256;
    static_assert(kSpaceSize >= 2 * kDecodeChunkSize, "a decoder's largest piece must fit");

    // Whether decoding the entry can run without asking anybody anything: stored or
    // deflated, not encrypted, with data.
    static bool Suits(const TDirItem& item);

    // Starts decoding `entries` (ascending) of `dir`; raises std::system_error when no
    // thread can be started. The directory and its stream must outlive this object.
    DecodeAhead(const TZipDirManager& dir, std::vector<std::size_t> entries);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Stops the decoder at once: nothing more is decoded, and Play answers none.
    void Stop();

    // Plays entry `index` back into `out` through `hooks` as InternalDecompressFile would
    // have decoded it, raising what it would have raised. None when the entry is not
    // decoded ahead: not among the entries, already played, or the decoder stopped.
    std::optional<ZipDecodeResult> Play(std::size_t index, ZipOutput& out, ZipDecodeHooks& hooks);

private:
    struct Step {
        enum class Kind { Begin, ProgressMax, Progress, CancelCheck, Data, End, Raised, Finished };
        Kind kind;
        std::int64_t value = 0; // Begin: the entry; Progress, ProgressMax: the value
        std::size_t offset = 0; // Data: where its bytes are in the space
        std::size_t size = 0;
        ZipDecodeResult result{};   // End
        std::exception_ptr error{}; // Raised
    };
    class Recorder;
    friend class Recorder;

    void Decode();
    void Push(Step step);
    // Waits for the next step of the record (Finished once the decoder is done and all is
    // taken); the lock is held.
    Step Pop(std::unique_lock<std::mutex>& lock);
    // Gives a Data step's bytes back to the space; the lock is held.
    void Release(const Step& step);
    // Whether the decoder should leave entry `index` now.
    bool Leaving(std::size_t index) const {
        return stop_.load(std::memory_order_relaxed) ||
               skipBelow_.load(std::memory_order_relaxed) > index;
    }
    ZipDecodeResult PlayEntry(std::size_t index, ZipOutput& out, ZipDecodeHooks& hooks);
    bool WriteOut(const Step& data, ZipOutput& out, ZipDecodeHooks& hooks);

    const TZipDirManager& dir_;
    const std::vector<std::size_t> entries_;
    std::mutex mutex_;
    std::condition_variable stepAdded_;
    std::condition_variable roomMade_;
    std::deque<Step> steps_;
    FifoSpace space_{kSpaceSize};
    std::size_t entriesQueued_ = 0;
    bool finished_ = false;    // the decoder's last step was taken
    bool decoderDone_ = false; // the decoder wrote its last step
    std::exception_ptr decoderError_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> skipBelow_{0}; // entries below this are not wanted any more
    std::thread thread_;
};

} // namespace ludrin::zip
