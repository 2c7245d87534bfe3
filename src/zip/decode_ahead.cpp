#include "zip/decode_ahead.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace ludrin::zip {
namespace {

std::atomic<int> decodeAheadOverride{-1};

} // namespace

bool DecodeAheadWanted() {
    if (const int chosen = decodeAheadOverride.load(); chosen >= 0) {
        return chosen != 0;
    }
    static const bool wanted = [] {
        const char* setting = std::getenv("LUDRIN_DECODE_AHEAD");
        if (setting != nullptr && std::string_view(setting) == "0") {
            return false;
        }
        return std::thread::hardware_concurrency() >= 2;
    }();
    return wanted;
}

void SetDecodeAheadWanted(std::optional<bool> wanted) {
    decodeAheadOverride.store(wanted ? static_cast<int>(*wanted) : -1);
}

// The decoder's output and hooks on the second thread: everything is written down, nothing
// is asked. It answers "cancel" only when the entry is no longer wanted, and then stores
// nothing more, so the decoder leaves the entry at its next step.
class DecodeAhead::Recorder final : public ZipOutput, public ZipDecodeHooks {
public:
    Recorder(DecodeAhead& ahead, std::size_t index) : ahead_(ahead), index_(index) {}

    std::size_t Write(std::span<const std::uint8_t> bytes) override {
        std::size_t at = FifoSpace::kNone;
        {
            std::unique_lock<std::mutex> lock(ahead_.mutex_);
            while ((at = ahead_.space_.Reserve(bytes.size())) == FifoSpace::kNone) {
                if (ahead_.Leaving(index_)) {
                    return 0;
                }
                ahead_.roomMade_.wait(lock);
            }
        }
        // The piece is this thread's until the step is played: no lock for the copy.
        std::copy(bytes.begin(), bytes.end(), ahead_.space_.At(at));
        ahead_.Push({.kind = Step::Kind::Data, .offset = at, .size = bytes.size()});
        return bytes.size();
    }

    void SetProgressMax(std::int64_t progressMax) override {
        ahead_.Push({.kind = Step::Kind::ProgressMax, .value = progressMax});
    }
    bool Progress(std::int64_t progress) override {
        ahead_.Push({.kind = Step::Kind::Progress, .value = progress});
        return ahead_.Leaving(index_);
    }
    bool Cancelled() const override {
        ahead_.Push({.kind = Step::Kind::CancelCheck});
        return ahead_.Leaving(index_);
    }
    // Entries that would ask for a password are never decoded ahead.
    const std::string& Password() const override { return noPassword_; }
    bool SuppressPasswordEvent() const override { return true; }
    bool AskPassword(const std::wstring&) override { return true; }
    // Only a write refused because the entry is left stores less than asked.
    bool DiskFull() override { return true; }

private:
    DecodeAhead& ahead_;
    const std::size_t index_;
    const std::string noPassword_;
};

bool DecodeAhead::Suits(const TDirItem& item) {
    return !item.Encrypted() && item.UncompressedSize() != 0 &&
           (item.CompressionMethod == kMethodStored || item.CompressionMethod == kMethodDeflated);
}

DecodeAhead::DecodeAhead(const TZipDirManager& dir, std::vector<std::size_t> entries)
    : dir_(dir), entries_(std::move(entries)) {
    thread_ = std::thread([this] { Decode(); });
}

DecodeAhead::~DecodeAhead() {
    Stop();
    thread_.join();
}

void DecodeAhead::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    roomMade_.notify_all();
}

void DecodeAhead::Decode() {
    try {
        DecodeBuffers buffers;
        for (const std::size_t index : entries_) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                roomMade_.wait(lock, [&] {
                    return stop_ || skipBelow_ > index || entriesQueued_ < kEntriesAhead;
                });
                if (stop_) {
                    break;
                }
                if (skipBelow_ > index) {
                    continue;
                }
                ++entriesQueued_;
                steps_.push_back(
                    {.kind = Step::Kind::Begin, .value = static_cast<std::int64_t>(index)});
            }
            stepAdded_.notify_one();
            Recorder recorder(*this, index);
            Step last{.kind = Step::Kind::End};
            try {
                last.result =
                    InternalDecompressFile(dir_, dir_.CDir[index], recorder, recorder, buffers);
            } catch (...) {
                last = {.kind = Step::Kind::Raised, .error = std::current_exception()};
            }
            Push(std::move(last));
        }
    } catch (...) {
        // Out of memory for the record itself: what is played back ends here, with this.
        const std::lock_guard<std::mutex> lock(mutex_);
        decoderError_ = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        decoderDone_ = true;
    }
    stepAdded_.notify_one();
}

void DecodeAhead::Push(Step step) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        steps_.push_back(std::move(step));
    }
    stepAdded_.notify_one();
}

DecodeAhead::Step DecodeAhead::Pop(std::unique_lock<std::mutex>& lock) {
    stepAdded_.wait(lock, [this] { return !steps_.empty() || decoderDone_; });
    if (steps_.empty()) {
        return {.kind = Step::Kind::Finished};
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.kind == Step::Kind::Begin) {
        --entriesQueued_;
        roomMade_.notify_one();
    }
    return step;
}

void DecodeAhead::Release(const Step& step) {
    if (step.kind == Step::Kind::Data) {
        space_.Release(step.size);
        roomMade_.notify_one();
    }
}

std::optional<ZipDecodeResult> DecodeAhead::Play(std::size_t index, ZipOutput& out,
                                                 ZipDecodeHooks& hooks) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stop_ || finished_ || index < skipBelow_ ||
            !std::binary_search(entries_.begin(), entries_.end(), index)) {
            return std::nullopt;
        }
        skipBelow_ = index; // the decoder leaves any entry before this one
        roomMade_.notify_one();
        while (true) {
            const Step step = Pop(lock);
            if (step.kind == Step::Kind::Finished) {
                finished_ = true;
                return std::nullopt;
            }
            Release(step);
            if (step.kind == Step::Kind::Begin && static_cast<std::size_t>(step.value) == index) {
                break;
            }
        }
    }
    // However the playing ends, the rest of this entry's record is not wanted.
    struct Leave {
        DecodeAhead& ahead;
        std::size_t next;
        ~Leave() {
            {
                const std::lock_guard<std::mutex> lock(ahead.mutex_);
                ahead.skipBelow_ = next;
            }
            ahead.roomMade_.notify_one();
        }
    } leave{*this, index + 1};
    return PlayEntry(index, out, hooks);
}

// What the decoder's Emit does with the bytes, down to the questions on a short write.
bool DecodeAhead::WriteOut(const Step& data, ZipOutput& out, ZipDecodeHooks& hooks) {
    struct Given {
        DecodeAhead& ahead;
        const Step& step;
        ~Given() {
            const std::lock_guard<std::mutex> lock(ahead.mutex_);
            ahead.Release(step);
        }
    } given{*this, data};
    std::span<const std::uint8_t> bytes(space_.At(data.offset), data.size);
    while (!bytes.empty()) {
        const std::size_t stored = out.Write(bytes);
        bytes = bytes.subspan(std::min(stored, bytes.size()));
        if (stored == 0 || !bytes.empty()) {
            if (hooks.DiskFull()) {
                return false;
            }
        }
    }
    return true;
}

ZipDecodeResult DecodeAhead::PlayEntry(std::size_t index, ZipOutput& out, ZipDecodeHooks& hooks) {
    const std::uint64_t expected = dir_.CDir[index].UncompressedSize();
    std::uint64_t written = 0;
    // After a cancel the decoder checks what it has: whole data still counts as decoded.
    bool stopped = false;
    while (true) {
        Step step;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            step = Pop(lock);
            if (stopped) {
                Release(step);
            }
        }
        if (stopped && step.kind != Step::Kind::End && step.kind != Step::Kind::Finished) {
            continue;
        }
        switch (step.kind) {
        case Step::Kind::ProgressMax:
            hooks.SetProgressMax(step.value);
            break;
        case Step::Kind::Progress:
        case Step::Kind::CancelCheck:
            stopped =
                step.kind == Step::Kind::Progress ? hooks.Progress(step.value) : hooks.Cancelled();
            if (stopped && written != expected) {
                return {};
            }
            break;
        case Step::Kind::Data:
            if (!WriteOut(step, out, hooks)) {
                return {};
            }
            written += step.size;
            break;
        case Step::Kind::End:
            return step.result;
        case Step::Kind::Raised:
            std::rethrow_exception(step.error);
        case Step::Kind::Begin:
        case Step::Kind::Finished: {
            // The decoder ended inside the entry: only its own failure does that.
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
            if (decoderError_) {
                std::rethrow_exception(decoderError_);
            }
            return {};
        }
        }
    }
}

} // namespace ludrin::zip
