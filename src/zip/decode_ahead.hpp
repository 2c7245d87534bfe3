#pragma once
// Decoding a batch's entries ahead of the writer. Decoding threads (lanes) take the entries
// in order, each the next one not yet taken, inflate and check it, and write down what the
// decoder did: the bytes it sent on, each point where it reported progress or looked for a
// cancel, and how it ended. The run's own thread plays each entry's record back into the
// entry's output, in the batch's order, calling the same hooks with the same values in the
// same order, so every event fires where and as it would without the lanes. Decoded bytes
// wait in a bounded space per lane: a large entry streams through it, and no lane runs
// more than that space (and a bounded number of entries) ahead.

#include "zip/fifo_space.hpp"
#include "zip/zip_decoder.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ludrin::zip {

// How a batch decodes ahead.
struct DecodeAheadChoice {
    // Two lanes on a machine with a spare core, none on one without; LUDRIN_DECODE_AHEAD=N
    // in the environment chooses N (0: none).
    std::size_t lanes = 0;
    // A smaller entry is decoded by the writer itself: handing it over between threads
    // costs more than decoding it (100,000 one-byte entries ran at half speed).
    // LUDRIN_DECODE_AHEAD_SMALLEST=BYTES chooses another size.
    std::uint64_t smallestEntry = 64 * 1024;
};
DecodeAheadChoice ChosenDecodeAhead();
// Tests and benchmarks may choose for the whole process instead; none: the default again.
void ChooseDecodeAhead(std::optional<DecodeAheadChoice> choice);

class DecodeAhead {
public:
    static constexpr std::size_t kSpaceSize = 2 * kDecodeChunkSize; // per lane
    static constexpr std::size_t kEntriesAhead = 256;
    static_assert(kSpaceSize >= 2 * kDecodeChunkSize, "a decoder's largest piece must fit");

    // Whether decoding the entry can run without asking anybody anything: stored or
    // deflated, not encrypted, with data.
    static bool Suits(const TDirItem& item);

    // Starts `lanes` threads decoding `entries` (ascending) of `dir`; raises
    // std::system_error when no thread can be started. The directory and its stream must
    // outlive this object.
    DecodeAhead(const TZipDirManager& dir, std::vector<std::size_t> entries, std::size_t lanes);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Stops the lanes at once: nothing more is decoded, and Play answers none.
    void Stop();

    // Plays entry `index` back into `out` through `hooks` as InternalDecompressFile would
    // have decoded it, raising what it would have raised. None when the entry is not
    // decoded ahead: not among the entries, already played or passed, or the lanes stopped.
    std::optional<ZipDecodeResult> Play(std::size_t index, ZipOutput& out, ZipDecodeHooks& hooks);

private:
    struct Step {
        enum class Kind { Begin, ProgressMax, Progress, CancelCheck, Data, End, Raised, Finished };
        Kind kind;
        std::size_t entry = 0;
        std::int64_t value = 0; // Progress, ProgressMax
        std::size_t offset = 0; // Data: where its bytes are in the lane's space
        std::size_t size = 0;
        ZipDecodeResult result{};   // End
        std::exception_ptr error{}; // Raised
    };
    struct Lane {
        FifoSpace space{kSpaceSize};
        std::deque<Step> steps;
        bool done = false;
        std::exception_ptr error; // what ended the lane early
        std::thread thread;
    };
    class Recorder;
    friend class Recorder;
    static constexpr std::uint8_t kNoLane = 0xFF;

    void Decode(std::size_t laneNumber);
    void Push(Lane& lane, Step step);
    // The lane's next step, waited for (Finished once the lane is done and all is taken);
    // the lock is held.
    Step Pop(Lane& lane, std::unique_lock<std::mutex>& lock);
    // Gives a Data step's bytes back to its lane's space; the lock is held.
    void Release(Lane& lane, const Step& step);
    // Whether a lane should leave entry `index` now.
    bool Leaving(std::size_t index) const {
        return stop_.load(std::memory_order_relaxed) ||
               skipBelow_.load(std::memory_order_relaxed) > index;
    }
    Lane* FindBegin(std::size_t index, std::unique_lock<std::mutex>& lock);
    ZipDecodeResult PlayEntry(Lane& lane, std::size_t index, ZipOutput& out, ZipDecodeHooks& hooks);
    bool WriteOut(Lane& lane, const Step& data, ZipOutput& out, ZipDecodeHooks& hooks);

    const TZipDirManager& dir_;
    const std::vector<std::size_t> entries_;
    std::mutex mutex_;
    std::condition_variable stepAdded_;
    std::condition_variable roomMade_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<std::uint8_t> laneOf_; // per position in entries_, once taken
    std::size_t nextToTake_ = 0;       // the next position in entries_ a lane takes
    std::size_t played_ = 0;           // positions below this are played or passed
    std::size_t lanesDone_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> skipBelow_{0}; // entries below this are not wanted any more
};

} // namespace ludrin::zip
