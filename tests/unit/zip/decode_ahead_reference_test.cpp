// The batch with its entries decoded ahead in one, two and three lanes, held to the same batch
// decoding each entry as it writes it: the same events with the same arguments in the same
// order, the same files with the same bytes and the same outcome, for a table of archives,
// with a cancel and with a raising handler at points across the whole batch.

#include "unit/zip/extract_test_util.hpp"
#include "zip/decode_ahead.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::Deflate;
using ludrin::testing::MakeEntry;
using ludrin::testing::RandomBytes;
using ludrin::testing::TextBytes;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

constexpr std::uint32_t kInstallerAttr = 10431;
constexpr std::size_t kNever = static_cast<std::size_t>(-1);

ZipEntryPlan Damaged(const std::string& name, const std::function<void(ZipEntryPlan&)>& harm) {
    ZipEntryPlan entry = MakeEntry(name, TextBytes(5000, 7));
    harm(entry);
    return entry;
}

ZipArchivePlan Mixed() {
    ZipEntryPlan folder = MakeEntry("dir/", "", 0);
    folder.externalAttr = 0x10;
    ZipEntryPlan secret = MakeEntry("secret.txt", TextBytes(3000, 4));
    secret.password = "pw";
    return Entries({MakeEntry("a.txt", TextBytes(5000, 1)), folder,
                    // larger than the space the decoded bytes wait in: it streams through
                    MakeEntry("dir/big.txt", TextBytes(5 * 1024 * 1024 + 3, 2)),
                    MakeEntry("empty.txt", ""), secret,
                    MakeEntry("stored.bin", RandomBytes(300000, 3), 0), MakeEntry("z.txt", "z")});
}

ZipArchivePlan DamagedEntries() {
    return Entries({
        MakeEntry("1.txt", TextBytes(100, 1)),
        Damaged("crc.txt", [](ZipEntryPlan& e) { e.crc = 0x12345678; }),
        Damaged("longer.txt", [](ZipEntryPlan& e) { e.declaredSize = 100; }),
        Damaged("cut.txt",
                [](ZipEntryPlan& e) { e.compressedData = Deflate(e.data).substr(0, 200); }),
        Damaged("stray.txt", [](ZipEntryPlan& e) { e.compressedData = Deflate(e.data) + "JUNK"; }),
        Damaged("method.txt", [](ZipEntryPlan& e) { e.method = 99; }),
        MakeEntry("9.txt", TextBytes(100, 9)),
    });
}

ZipArchivePlan ManyTiny() {
    std::vector<ZipEntryPlan> entries;
    for (int i = 0; i < 400; ++i) { // more than the decoder may run ahead
        entries.push_back(
            MakeEntry("f" + std::to_string(i) + ".txt", std::string(1, 'a' + i % 26)));
    }
    return Entries(std::move(entries));
}

struct Outcome {
    std::vector<std::string> events;
    std::map<std::string, std::string> files; // name -> content; folders map to "/"
    std::size_t extracted = 0, skipped = 0, failed = 0;
    bool aborted = false;
    std::size_t decodedAhead = 0;
    bool raised = false;
};

struct BatchRun {
    std::string archive; // the archive's bytes, written once for all runs
    std::vector<TZipAction> answers;
    bool keepCorrupt = false;
    std::size_t cancelAt = kNever; // the event count at which a progress handler cancels
    std::size_t raiseAt = kNever;  // ... or raises

    // Every entry with data is worth a lane unless the test says otherwise.
    Outcome Extract(std::size_t lanes, std::uint64_t smallestEntry = 0) const {
        ChooseDecodeAhead(DecodeAheadChoice{.lanes = lanes, .smallestEntry = smallestEntry});
        ExtractFixture fx;
        ludrin::testing::WriteFile(fx.temp / "archive.zip", archive);
        RecordingArchiver archiver;
        archiver.FileName = ludrin::testing::Wide(fx.temp / "archive.zip");
        archiver.OpenArchive(kOpenModeReadDenyWrite);
        archiver.BaseDir = ludrin::testing::Wide(fx.base());
        archiver.SetPassword("pw");
        archiver.ExtractCorruptedFiles = keepCorrupt;
        archiver.answers = answers;
        archiver.cancelAtEvent = cancelAt;
        const auto fileProgress = archiver.OnFileProgress;
        archiver.OnFileProgress = [&, fileProgress](TZipBaseArchiver& a, const std::wstring& name,
                                                    double progress, TZipProcessOperation op,
                                                    TZipProgressPhase phase, bool& cancel) {
            fileProgress(a, name, progress, op, phase, cancel);
            if (archiver.events.size() == raiseAt) {
                throw std::runtime_error("handler failed");
            }
        };
        Outcome outcome;
        try {
            archiver.ExtractFiles(L"*.*", kInstallerAttr);
        } catch (const std::runtime_error&) {
            outcome.raised = true;
        }
        ChooseDecodeAhead(std::nullopt);
        outcome.events = archiver.events;
        for (const std::string& name : Tree(fx.base())) {
            outcome.files[name] =
                name.back() == '/' ? "/" : ludrin::testing::ReadFile(fx.base() / name);
        }
        const ZipBatchResult& batch = archiver.LastBatch();
        outcome.extracted = batch.extracted;
        outcome.skipped = batch.skipped;
        outcome.failed = batch.failed;
        outcome.aborted = batch.aborted;
        outcome.decodedAhead = batch.decodedAhead;
        return outcome;
    }
};

void ExpectSame(const Outcome& ahead, const Outcome& plain, const std::string& where) {
    EXPECT_EQ(ahead.events, plain.events) << where;
    EXPECT_EQ(ahead.files, plain.files) << where; // content compared, not printed on success
    EXPECT_EQ(ahead.extracted, plain.extracted) << where;
    EXPECT_EQ(ahead.skipped, plain.skipped) << where;
    EXPECT_EQ(ahead.failed, plain.failed) << where;
    EXPECT_EQ(ahead.aborted, plain.aborted) << where;
    EXPECT_EQ(ahead.raised, plain.raised) << where;
}

struct AheadCase {
    const char* name;
    ZipArchivePlan (*plan)();
    std::vector<TZipAction> answers;
    bool keepCorrupt;
    std::size_t minDecodedAhead; // entries that must really have come from the second thread
    std::size_t stopPoints = 25;
};

class DecodeAheadReference : public ::testing::TestWithParam<AheadCase> {};

TEST_P(DecodeAheadReference, EventsFilesAndOutcomeAreThoseOfTheBatchWithoutIt) {
    const AheadCase& c = GetParam();
    BatchRun run{ludrin::testing::WriteZip(c.plan()), c.answers, c.keepCorrupt};
    const Outcome plain = run.Extract(0);
    EXPECT_EQ(plain.decodedAhead, 0u);
    for (const std::size_t lanes : {1, 2, 3}) {
        const Outcome ahead = run.Extract(lanes);
        EXPECT_GE(ahead.decodedAhead, c.minDecodedAhead) << lanes << " lanes";
        ExpectSame(ahead, plain, "whole batch, " + std::to_string(lanes) + " lanes");
    }

    // Stopped at points spread over the whole batch, by a cancel and by a raising handler.
    const std::size_t count = plain.events.size();
    for (std::size_t at = 0; at < count; at += std::max<std::size_t>(1, count / c.stopPoints)) {
        BatchRun stopped = run;
        stopped.cancelAt = at;
        ExpectSame(stopped.Extract(2), stopped.Extract(0), "cancel at " + std::to_string(at));
        stopped.cancelAt = kNever;
        stopped.raiseAt = at;
        ExpectSame(stopped.Extract(2), stopped.Extract(0), "raise at " + std::to_string(at));
    }
}

TEST(DecodeAheadChoice, EntriesBelowTheSmallestSizeAreLeftToTheWriter) {
    constexpr std::uint64_t kSmallest = 64 * 1024;
    const BatchRun mixed{ludrin::testing::WriteZip(Mixed()), {}, false};
    const Outcome ahead = mixed.Extract(2, kSmallest);
    EXPECT_EQ(ahead.decodedAhead, 2u); // dir/big.txt and stored.bin
    ExpectSame(ahead, mixed.Extract(0), "the large entries ahead");
    const BatchRun tiny{ludrin::testing::WriteZip(ManyTiny()), {}, false};
    EXPECT_EQ(tiny.Extract(2, kSmallest).decodedAhead, 0u);
}

constexpr TZipAction kIgnore = TZipAction::fxaIgnore;
constexpr TZipAction kRetry = TZipAction::fxaRetry;

INSTANTIATE_TEST_SUITE_P(
    Archives, DecodeAheadReference,
    ::testing::Values(AheadCase{"Mixed", Mixed, {}, false, 4, 8},
                      AheadCase{"DamagedIgnored",
                                DamagedEntries,
                                {kIgnore, kIgnore, kIgnore, kIgnore, kIgnore},
                                false,
                                5},
                      AheadCase{"DamagedAbortedAtTheFirst", DamagedEntries, {}, false, 1},
                      AheadCase{
                          "DamagedRetriedThenIgnored",
                          DamagedEntries,
                          {kRetry, kIgnore, kRetry, kIgnore, kIgnore, kIgnore, kIgnore, kIgnore},
                          false,
                          5},
                      AheadCase{"DamagedKept", DamagedEntries, {kIgnore}, true, 5},
                      AheadCase{"ManyTiny", ManyTiny, {}, false, 400}),
    [](const ::testing::TestParamInfo<AheadCase>& info) { return info.param.name; });

} // namespace
} // namespace ludrin::zip
