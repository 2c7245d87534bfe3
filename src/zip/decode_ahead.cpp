#include "zip/decode_ahead.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace ludrin::zip {
namespace {

constexpr std::size_t kMostLanes = 8;

// A whole number from the environment, none when unset or not a number.
template <typename Number> std::optional<Number> Setting(const char* name) {
    const char* value = std::getenv(name);
    const std::string_view text = value == nullptr ? std::string_view() : value;
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

DecodeAheadChoice ChoiceByDefault() {
    DecodeAheadChoice choice;
    const auto lanes = Setting<std::size_t>("LUDRIN_DECODE_AHEAD");
    choice.lanes = lanes                                      ? std::min(*lanes, kMostLanes)
                   : std::thread::hardware_concurrency() >= 2 ? std::size_t{2}
                                                              : std::size_t{0};
    choice.smallestEntry =
        Setting<std::uint64_t>("LUDRIN_DECODE_AHEAD_SMALLEST").value_or(choice.smallestEntry);
    return choice;
}

std::mutex choiceMutex;
std::optional<DecodeAheadChoice> chosen;

} // namespace

DecodeAheadChoice ChosenDecodeAhead() {
    {
        const std::lock_guard<std::mutex> lock(choiceMutex);
        if (chosen) {
            return *chosen;
        }
    }
    static const DecodeAheadChoice byDefault = ChoiceByDefault();
    return byDefault;
}

void ChooseDecodeAhead(std::optional<DecodeAheadChoice> choice) {
    if (choice) {
        choice->lanes = std::min(choice->lanes, kMostLanes);
    }
    const std::lock_guard<std::mutex> lock(choiceMutex);
    chosen = choice;
}

// The decoder's output and hooks in a lane: everything is written down, nothing is asked.
// It answers "cancel" only when the entry is no longer wanted, and then stores nothing
// more, so the decoder leaves the entry at its next step.
class DecodeAhead::Recorder final : public ZipOutput, public ZipDecodeHooks {
public:
    Recorder(DecodeAhead& ahead, Lane& lane, std::size_t index)
        : ahead_(ahead), lane_(lane), index_(index) {}

    std::size_t Write(std::span<const std::uint8_t> bytes) override {
        std::size_t at = FifoSpace::kNone;
        {
            std::unique_lock<std::mutex> lock(ahead_.mutex_);
            while ((at = lane_.space.Reserve(bytes.size())) == FifoSpace::kNone) {
                if (ahead_.Leaving(index_)) {
                    return 0;
                }
                ahead_.roomMade_.wait(lock);
            }
        }
        // The piece is this lane's until the step is played: no lock for the copy.
        std::copy(bytes.begin(), bytes.end(), lane_.space.At(at));
        Record({.kind = Step::Kind::Data, .offset = at, .size = bytes.size()});
        return bytes.size();
    }

    void SetProgressMax(std::int64_t progressMax) override {
        Record({.kind = Step::Kind::ProgressMax, .value = progressMax});
    }
    bool Progress(std::int64_t progress) override {
        Record({.kind = Step::Kind::Progress, .value = progress});
        return ahead_.Leaving(index_);
    }
    bool Cancelled() const override {
        Record({.kind = Step::Kind::CancelCheck});
        return ahead_.Leaving(index_);
    }
    // Entries that would ask for a password are never decoded ahead.
    const std::string& Password() const override { return noPassword_; }
    bool SuppressPasswordEvent() const override { return true; }
    bool AskPassword(const std::wstring&) override { return true; }
    // Only a write refused because the entry is left stores less than asked.
    bool DiskFull() override { return true; }

private:
    void Record(Step step) const {
        step.entry = index_;
        ahead_.Push(lane_, std::move(step));
    }

    DecodeAhead& ahead_;
    Lane& lane_;
    const std::size_t index_;
    const std::string noPassword_;
};

bool DecodeAhead::Suits(const TDirItem& item) {
    return !item.Encrypted() && item.UncompressedSize() != 0 &&
           (item.CompressionMethod == kMethodStored || item.CompressionMethod == kMethodDeflated);
}

DecodeAhead::DecodeAhead(const TZipDirManager& dir, std::vector<std::size_t> entries,
                         std::size_t lanes)
    : dir_(dir), entries_(std::move(entries)), laneOf_(entries_.size(), kNoLane) {
    lanes = std::clamp<std::size_t>(lanes, 1, kMostLanes);
    for (std::size_t i = 0; i < lanes; ++i) {
        lanes_.push_back(std::make_unique<Lane>());
    }
    try {
        for (std::size_t i = 0; i < lanes; ++i) {
            lanes_[i]->thread = std::thread([this, i] { Decode(i); });
        }
    } catch (...) {
        Stop();
        for (const auto& lane : lanes_) {
            if (lane->thread.joinable()) {
                lane->thread.join();
            }
        }
        throw;
    }
}

DecodeAhead::~DecodeAhead() {
    Stop();
    for (const auto& lane : lanes_) {
        lane->thread.join();
    }
}

void DecodeAhead::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    roomMade_.notify_all();
}

void DecodeAhead::Decode(std::size_t laneNumber) {
    Lane& lane = *lanes_[laneNumber];
    try {
        DecodeBuffers buffers;
        while (true) {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                roomMade_.wait(lock, [&] {
                    return stop_ || nextToTake_ == entries_.size() ||
                           nextToTake_ - std::min(played_, nextToTake_) < kEntriesAhead;
                });
                if (stop_ || nextToTake_ == entries_.size()) {
                    break;
                }
                const std::size_t position = nextToTake_++;
                index = entries_[position];
                if (index < skipBelow_) {
                    continue; // passed already: left to no lane
                }
                laneOf_[position] = static_cast<std::uint8_t>(laneNumber);
                lane.steps.push_back({.kind = Step::Kind::Begin, .entry = index});
            }
            stepAdded_.notify_one();
            Recorder recorder(*this, lane, index);
            Step last{.kind = Step::Kind::End, .entry = index};
            try {
                last.result =
                    InternalDecompressFile(dir_, dir_.CDir[index], recorder, recorder, buffers);
            } catch (...) {
                last.kind = Step::Kind::Raised;
                last.error = std::current_exception();
            }
            Push(lane, std::move(last));
        }
    } catch (...) {
        // Out of memory for the record itself: what is played back ends here, with this.
        const std::lock_guard<std::mutex> lock(mutex_);
        lane.error = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        lane.done = true;
        ++lanesDone_;
    }
    stepAdded_.notify_one();
}

void DecodeAhead::Push(Lane& lane, Step step) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        lane.steps.push_back(std::move(step));
    }
    stepAdded_.notify_one();
}

DecodeAhead::Step DecodeAhead::Pop(Lane& lane, std::unique_lock<std::mutex>& lock) {
    stepAdded_.wait(lock, [&] { return !lane.steps.empty() || lane.done; });
    if (lane.steps.empty()) {
        return {.kind = Step::Kind::Finished};
    }
    Step step = std::move(lane.steps.front());
    lane.steps.pop_front();
    return step;
}

void DecodeAhead::Release(Lane& lane, const Step& step) {
    if (step.kind == Step::Kind::Data) {
        lane.space.Release(step.size);
        roomMade_.notify_all();
    }
}

// The lane that took entry `index`, with the entry's first step taken off it, and whatever
// lay before that step (entries passed or left half played) given back on the way.
DecodeAhead::Lane* DecodeAhead::FindBegin(std::size_t index, std::unique_lock<std::mutex>& lock) {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), index);
    if (stop_ || index < skipBelow_ || found == entries_.end() || *found != index) {
        return nullptr;
    }
    const auto position = static_cast<std::size_t>(found - entries_.begin());
    skipBelow_ = index; // lanes leave any entry before this one
    played_ = position;
    roomMade_.notify_all();
    stepAdded_.wait(lock, [&] { return nextToTake_ > position || lanesDone_ == lanes_.size(); });
    if (nextToTake_ <= position || laneOf_[position] == kNoLane) {
        return nullptr;
    }
    Lane& lane = *lanes_[laneOf_[position]];
    while (true) {
        const Step step = Pop(lane, lock);
        if (step.kind == Step::Kind::Finished) {
            return nullptr; // the lane ended before the entry began
        }
        Release(lane, step);
        if (step.kind == Step::Kind::Begin && step.entry == index) {
            return &lane;
        }
    }
}

std::optional<ZipDecodeResult> DecodeAhead::Play(std::size_t index, ZipOutput& out,
                                                 ZipDecodeHooks& hooks) {
    Lane* lane = nullptr;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        lane = FindBegin(index, lock);
        if (lane == nullptr) {
            return std::nullopt;
        }
    }
    // However the playing ends, the rest of this entry's record is not wanted.
    struct Leave {
        DecodeAhead& ahead;
        std::size_t index;
        ~Leave() {
            {
                const std::lock_guard<std::mutex> lock(ahead.mutex_);
                ahead.skipBelow_ = index + 1;
                ++ahead.played_;
            }
            ahead.roomMade_.notify_all();
        }
    } leave{*this, index};
    return PlayEntry(*lane, index, out, hooks);
}

// The bytes stored as the decoder stores them, down to the questions on a short write.
bool DecodeAhead::WriteOut(Lane& lane, const Step& data, ZipOutput& out, ZipDecodeHooks& hooks) {
    struct Given {
        DecodeAhead& ahead;
        Lane& lane;
        const Step& step;
        ~Given() {
            const std::lock_guard<std::mutex> lock(ahead.mutex_);
            ahead.Release(lane, step);
        }
    } given{*this, lane, data};
    return WriteDecoded({lane.space.At(data.offset), data.size}, out, hooks);
}

ZipDecodeResult DecodeAhead::PlayEntry(Lane& lane, std::size_t index, ZipOutput& out,
                                       ZipDecodeHooks& hooks) {
    const std::uint64_t expected = dir_.CDir[index].UncompressedSize();
    std::uint64_t written = 0;
    // After a cancel the decoder checks what it has: whole data still counts as decoded.
    bool stopped = false;
    while (true) {
        Step step;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            step = Pop(lane, lock);
            if (stopped) {
                Release(lane, step);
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
            if (!WriteOut(lane, step, out, hooks)) {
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
            // The lane ended inside the entry: only its own failure does that.
            const std::lock_guard<std::mutex> lock(mutex_);
            if (lane.error) {
                std::rethrow_exception(lane.error);
            }
            return {};
        }
        }
    }
}

} // namespace ludrin::zip
