// Extraction with the installer's settings on real files: the exact event sequence and
// progress values, failures and their handler, cancellation, hostile names, and the
// options that decide what is written where.

#include "platform/fs/fs.hpp"
#include "unit/zip/extract_test_util.hpp"
#include "zip/zip_error.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::Deflate;
using ludrin::testing::MakeEntry;
using ludrin::testing::RandomBytes;
using ludrin::testing::ReadFile;
using ludrin::testing::TextBytes;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

// Attribute mask passed with every ExtractFiles call here to stand for the installer's own
// settings; the selection cases show that a narrower mask such as 0x20 drops the folder, hidden
// and system entries that this one keeps.
constexpr std::uint32_t kInstallerAttr = 10431;

// A stored (method 0), empty entry with external attribute 0x10, which the extractor treats as a
// folder; each caller passes a name ending in a slash.
ZipEntryPlan Folder(const std::string& name) {
    ZipEntryPlan entry = MakeEntry(name, "", 0);
    entry.externalAttr = 0x10;
    return entry;
}

// Takes the plan by value and returns the changed copy, so it can wrap a MakeEntry call inside an
// Entries list.
ZipEntryPlan WithAttr(ZipEntryPlan entry, std::uint32_t attr) {
    entry.externalAttr = attr;
    return entry;
}

// Each test gets a fresh fixture and a fresh recording archiver. Tests that loop over cases build
// their own local pair per case, so that one case's files, answers and recorded events do not
// carry into the next.
class ZipExtractTest : public ::testing::Test {
protected:
    ExtractFixture fx;
    RecordingArchiver archiver;
};

// The overall value while entry `done` (0-based, entries before it finished) is at `share`.
double Overall(double done, double share, double count) {
    // Worked example: the stored 100000-byte entry is the second of six, so its first process
    // event gives Overall(1, 65535.0 / 100000, 6) = 1.65535 / 6 * 100, about 27.59.
    return (share + done) / count * 100;
}

// Covers each kind of entry once: a folder, a stored file, a small deflated file, empty stored and
// empty deflated files, and a large deflated file whose progress is reported in several steps.
TEST_F(ZipExtractTest, BatchFiresEveryEventInOrderWithExactProgress) {
    const std::string stored = TextBytes(100000, 1);
    // 5 * 1048576 / 2 = 2621440 bytes.
    const std::string big = TextBytes(5 * 1048576 / 2, 2); // 2.5 MiB, highly compressible
    fx.Open(archiver, Entries({Folder("d/"), MakeEntry("d/s.txt", stored, 0),
                               MakeEntry("d/f.txt", TextBytes(1000, 3)), MakeEntry("e0", "", 0),
                               MakeEntry("e1", ""), MakeEntry("big.bin", big)}));
    archiver.ExtractFiles(L"*.*", kInstallerAttr);

    // The entry count, and the divisor in Overall for every overall value below.
    const double n = 6;
    // A folder reports extract 10 and no process event; files report 20. The empty stored entry e0
    // has no process event, while the empty deflated e1 reports one at 0. Each file process event
    // is followed by its overall value, and an entry's end event brings no overall update of its
    // own.
    const std::vector<std::string> expected{
        "overall 0 start",
        "confirm d\\",
        "file d\\ 0 start",
        "extract d\\ 10",
        "file d\\ 100 end",
        "confirm d\\s.txt",
        "file d\\s.txt 0 start",
        "extract d\\s.txt 20",
        "file d\\s.txt " + Number(65535.0 / 100000 * 100) + " process",
        "overall " + Number(Overall(1, 65535.0 / 100000, n)) + " process",
        "file d\\s.txt 100 process",
        "overall " + Number(Overall(1, 1, n)) + " process",
        "file d\\s.txt 100 end",
        "confirm d\\f.txt",
        "file d\\f.txt 0 start",
        "extract d\\f.txt 20",
        "file d\\f.txt 0 process",
        "overall " + Number(Overall(2, 0, n)) + " process",
        "file d\\f.txt 100 end",
        "confirm e0",
        "file e0 0 start",
        "extract e0 20",
        "file e0 100 end",
        "confirm e1",
        "file e1 0 start",
        "extract e1 20",
        "file e1 0 process",
        "overall " + Number(Overall(4, 0, n)) + " process",
        "file e1 100 end",
        "confirm big.bin",
        "file big.bin 0 start",
        "extract big.bin 20",
        "file big.bin 0 process",
        "overall " + Number(Overall(5, 0, n)) + " process",
        "file big.bin 40 process",
        "overall " + Number(Overall(5, 0.4, n)) + " process",
        "file big.bin 80 process",
        "overall " + Number(Overall(5, 0.8, n)) + " process",
        "file big.bin 100 end",
        "overall 100 end",
    };
    EXPECT_EQ(archiver.events, expected);
    // Complete holds only when no entry failed or was skipped.
    EXPECT_TRUE(archiver.LastBatch().Complete());
    EXPECT_EQ(archiver.LastBatch().extracted, 6u);
    EXPECT_EQ(ReadFile(fx.base() / "d/s.txt"), stored);
    EXPECT_EQ(ReadFile(fx.base() / "big.bin"), big);
    EXPECT_EQ(ReadFile(fx.base() / "e1"), "");
    // Tree lists paths below the base folder in sorted order, with folders marked by a trailing
    // slash.
    EXPECT_EQ(Tree(fx.base()),
              (std::vector<std::string>{"big.bin", "d/", "d/f.txt", "d/s.txt", "e0", "e1"}));
}

TEST_F(ZipExtractTest, OverallProgressNeverFallsAndEndsAtHundred) {
    ZipArchivePlan plan;
    // Forty files spread over five folders. The folder entries are added for the first five files
    // only, sizes grow by 7919 bytes per file so the first file is empty, and every third file is
    // stored rather than deflated.
    for (int i = 0; i < 40; ++i) {
        const std::string folder = "f" + std::to_string(i % 5) + "/";
        if (i < 5) {
            plan.entries.push_back(Folder(folder));
        }
        plan.entries.push_back(MakeEntry(folder + "lib" + std::to_string(i) + ".dll",
                                         RandomBytes(static_cast<std::size_t>(i) * 7919, i),
                                         i % 3 == 0 ? 0 : 8));
    }
    fx.Open(archiver, plan);
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    // Guards front() and back() below against an empty list.
    ASSERT_FALSE(archiver.overall.empty());
    EXPECT_EQ(archiver.overall.front(), 0);
    EXPECT_EQ(archiver.overall.back(), 100);
    EXPECT_TRUE(std::is_sorted(archiver.overall.begin(), archiver.overall.end()));
    EXPECT_TRUE(archiver.LastBatch().Complete());
}

// With no entries only the two batch events remain, and the batch still counts as complete.
TEST_F(ZipExtractTest, AnEmptyArchiveFiresOnlyTheBatchEvents) {
    fx.Open(archiver, {});
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(archiver.events, (std::vector<std::string>{"overall 0 start", "overall 100 end"}));
    EXPECT_TRUE(archiver.LastBatch().Complete());
}

// The declared CRC disagrees with the 3000 data bytes, so decoding succeeds but fails the final
// check.
ZipEntryPlan Corrupt(const std::string& name) {
    ZipEntryPlan entry = MakeEntry(name, TextBytes(3000, 9));
    entry.crc = 0x12345678;
    return entry;
}

// The answers are used in order, one per failure: two retries and then an ignore make three
// attempts at bad.txt, and each attempt asks for confirmation again.
TEST_F(ZipExtractTest, ACorruptEntryLeavesNoFileAndReachesTheHandlerOncePerAttempt) {
    fx.Open(archiver,
            Entries({MakeEntry("a.txt", "a"), Corrupt("bad.txt"), MakeEntry("c.txt", "c")}));
    archiver.answers = {TZipAction::fxaRetry, TZipAction::fxaRetry, TZipAction::fxaIgnore};
    archiver.ExtractFiles(L"*.*", kInstallerAttr);

    EXPECT_EQ(std::count(archiver.events.begin(), archiver.events.end(), "failure bad.txt 8"), 3);
    EXPECT_EQ(std::count(archiver.events.begin(), archiver.events.end(), "confirm bad.txt"), 3);
    ASSERT_EQ(archiver.messages.size(), 3u);
    EXPECT_EQ(archiver.messages[0], "Archiver: Invalid size or check sum of file or unsupported "
                                    "compression format - Native error: 00008");
    // The failed entry leaves no file behind, not even a partly written one, while the entries on
    // either side are written.
    EXPECT_EQ(Tree(fx.base()), (std::vector<std::string>{"a.txt", "c.txt"}));
    const ZipBatchResult& batch = archiver.LastBatch();
    EXPECT_EQ(batch.extracted, 2u);
    EXPECT_EQ(batch.failed, 1u);
    EXPECT_FALSE(batch.aborted);
    EXPECT_FALSE(batch.Complete());
    // An ignored entry is not counted as finished: the end is still reported as 100.
    EXPECT_EQ(archiver.events.back(), "overall 100 end");
}

// ZipEntryOutcome::failed breaks out of the switch, so it and any value not listed both end up
// returning "failed".
const char* OutcomeName(ZipEntryOutcome outcome) {
    switch (outcome) {
    case ZipEntryOutcome::extracted:
        return "extracted";
    case ZipEntryOutcome::skipped:
        return "skipped";
    case ZipEntryOutcome::keptCorrupt:
        return "keptCorrupt";
    case ZipEntryOutcome::failed:
        break;
    }
    return "failed";
}

// Each entry is reported once, when the batch counts it, with the place the batch gave it
// (below the base folder, "-" for none) as the overwrite question left it.
TEST_F(ZipExtractTest, EachEntryIsReportedOnceWithWhereItWentAndHow) {
    // One entry for each outcome: a folder and a file extracted, a declined file, a corrupt file,
    // a file that meets an existing one, and a name that climbs out of the base folder.
    fx.Open(archiver, Entries({Folder("d/"), MakeEntry("d/a.txt", "a"), MakeEntry("no.txt", "n"),
                               Corrupt("bad.txt"), MakeEntry("kept.txt", "new"),
                               MakeEntry("../up.txt", "u")}));
    // The existing kept.txt triggers the prompt set up below.
    WriteFile(fx.base() / "kept.txt", "old");
    archiver.Options.OverwriteMode = TZipOverwriteMode::omPrompt;
    // The overwrite handler redirects the entry to renamed.txt by writing to dest, so kept.txt
    // keeps its old contents.
    archiver.OnConfirmOverwrite = [this](TZipBaseArchiver&, const std::wstring&, std::wstring& dest,
                                         bool& confirm) {
        dest = Wide(fx.base() / "renamed.txt");
        confirm = true;
    };
    archiver.OnConfirmProcessFile = [](TZipBaseArchiver&, const std::wstring& name,
                                       TZipProcessOperation, bool& confirm) {
        confirm = name != L"no.txt";
    };
    // One ignore each for the two failures, bad.txt and ../up.txt.
    archiver.answers = {TZipAction::fxaIgnore, TZipAction::fxaIgnore};
    // Ends in a slash, so that stripping it leaves a path relative to the base folder.
    const std::wstring base = Wide(fx.base()) + L"/";
    std::vector<std::string> reports;
    archiver.OnEntryDone = [&](TZipBaseArchiver&, const ZipEntryReport& report) {
        // An empty target becomes "-". Otherwise the base prefix is removed when present, so a
        // target outside the base folder would show in full.
        const std::wstring place =
            report.target.empty()
                ? L"-"
                : report.target.substr(report.target.starts_with(base) ? base.size() : 0);
        reports.push_back(std::to_string(report.index) + " " + text::WideToUtf8(report.name) + " " +
                          text::WideToUtf8(place) + " " + OutcomeName(report.outcome));
    };
    archiver.ExtractFiles(L"*.*", kInstallerAttr);

    // Names are shown in the backslash form the archiver reports, and places in the slash form of
    // the file system. The climbing name gets no target, and the failed corrupt entry still keeps
    // the place it was given.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "0 d\\ d/ extracted",
                           "1 d\\a.txt d/a.txt extracted",
                           "2 no.txt - skipped",
                           "3 bad.txt bad.txt failed",
                           "4 kept.txt renamed.txt extracted",
                           "5 ..\\up.txt - failed",
                       }));
    EXPECT_EQ(ReadFile(fx.base() / "renamed.txt"), "new");
    EXPECT_EQ(ReadFile(fx.base() / "kept.txt"), "old");
    const ZipBatchResult& batch = archiver.LastBatch();
    // The three counters together account for exactly one report per entry.
    EXPECT_EQ(batch.extracted + batch.skipped + batch.failed, reports.size());
    // The directory still says which entries the batch took, and for what.
    for (std::size_t i = 0; i < archiver.Count(); ++i) {
        // Tagged and Operation stay set on every directory item after the batch ends.
        EXPECT_TRUE(archiver.DMHandle()->CDir[i].Tagged) << i;
        EXPECT_EQ(archiver.DMHandle()->CDir[i].Operation, TZipProcessOperation::poExtract) << i;
    }
}

// Without a failure handler the first failure ends the batch: c.txt is never reached, yet the end
// event still fires and the call returns normally.
TEST_F(ZipExtractTest, WithoutAHandlerAFailureAbortsTheBatchAndReturnsNormally) {
    fx.Open(archiver,
            Entries({MakeEntry("a.txt", "a"), Corrupt("bad.txt"), MakeEntry("c.txt", "c")}));
    archiver.OnProcessFileFailure = nullptr; // no user interface here: Abort
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(Tree(fx.base()), (std::vector<std::string>{"a.txt"}));
    EXPECT_TRUE(archiver.LastBatch().aborted);
    EXPECT_FALSE(archiver.LastBatch().Complete());
    EXPECT_EQ(archiver.events.back(), "overall 100 end");
}

// The large stored entry is written in several steps, so at least one progress event falls while
// it is partly written.
TEST_F(ZipExtractTest, CancelFromAProgressEventDeletesThePartFileAndReturnsNormally) {
    const std::string big = RandomBytes(3 * 1048576, 5);
    fx.Open(archiver, Entries({MakeEntry("first.txt", "kept"), MakeEntry("big.bin", big, 0),
                               MakeEntry("after.txt", "never")}));
    archiver.OnOverallProgress = [this](TZipBaseArchiver&, double progress, TZipProcessOperation,
                                        TZipProgressPhase phase, bool& cancel) {
        archiver.Log("overall " + Number(progress) + " " + PhaseName(phase));
        // The first process event of the big entry: it is partly written, under its part
        // name only.
        if (phase == TZipProgressPhase::ppProcess && progress > 50 && progress < 60) {
            // The ".ludrin-part" name shows that the data goes to a temporary file until the entry
            // is finished.
            EXPECT_TRUE(fs::FileExists(Wide(fx.base() / "big.bin.ludrin-part")));
            EXPECT_FALSE(fs::FileExists(Wide(fx.base() / "big.bin")));
            // Cancel is reported back through the bool reference.
            cancel = true;
        }
    };
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    // The part file was deleted and after.txt was never started.
    EXPECT_EQ(Tree(fx.base()), (std::vector<std::string>{"first.txt"}));
    EXPECT_TRUE(archiver.LastBatch().aborted);
    // A cancel counts as an abort, not as a failed entry.
    EXPECT_EQ(archiver.LastBatch().failed, 0u);
    const auto& events = archiver.events;
    ASSERT_GE(events.size(), 2u);
    // The cancelled entry still gets its own end event before the batch end.
    EXPECT_EQ(events[events.size() - 2], "file big.bin 100 end");
    EXPECT_EQ(events.back(), "overall 100 end");
}

// cancelAtEvent counts recorded events from 1, so 1 is the batch start itself. Cancelling there
// leaves even the base folder uncreated.
TEST_F(ZipExtractTest, CancelAtTheBatchStartFiresNothingElse) {
    fx.Open(archiver, Entries({MakeEntry("a.txt", "a")}));
    archiver.cancelAtEvent = 1;
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(archiver.events, std::vector<std::string>{"overall 0 start"});
    EXPECT_FALSE(std::filesystem::exists(fx.base()));
    EXPECT_TRUE(archiver.LastBatch().aborted);
}

TEST_F(ZipExtractTest, CancelAtAnEntryStartCreatesNoFile) {
    fx.Open(archiver, Entries({MakeEntry("a.txt", "a"), MakeEntry("b.txt", "b")}));
    // a.txt takes events 2 to 7 (confirm, start, extract, one file process, its overall value and
    // end), so b.txt's confirm is the 8th event and its start the 9th, which is events[8] in
    // 0-based counting.
    archiver.cancelAtEvent = 9; // "file b.txt 0 start"
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(archiver.events[8], "file b.txt 0 start");
    EXPECT_EQ(archiver.events.back(), "overall 100 end");
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{"a.txt"});
}

TEST_F(ZipExtractTest, HostileNamesFailAsArchiveErrorsAndWriteNothingOutside) {
    // Names that climb upward, are absolute, carry a drive or server, use backslashes, or contain
    // dot segments with spaces or three dots, followed by device names with or without extensions,
    // trailing spaces or folder parts.
    const std::vector<std::string> hostile{
        "../evil1.txt", "a/../../evil2.txt", "/abs3.txt", "C:/drive4.txt", "C:drive5.txt",
        "//srv/share/unc6.txt", "a\\..\\..\\evil7.txt", ".. /evil8.txt", "a/.../evil9.txt",
        // Device names: Windows would open the device, not a file below the base folder.
        "CON", "nul.txt", "aux/inner.txt", "Com1 .log", "lpt9"};
    ZipArchivePlan plan = Entries({MakeEntry("safe.txt", "safe")});
    for (const std::string& name : hostile) {
        plan.entries.push_back(MakeEntry(name, "x"));
    }
    plan.entries.push_back(MakeEntry("after.txt", "after"));
    fx.Open(archiver, plan);
    // One ignore per hostile name, so the batch goes on to after.txt.
    archiver.answers.assign(hostile.size(), TZipAction::fxaIgnore);
    archiver.ExtractFiles(L"*.*", kInstallerAttr);

    EXPECT_EQ(archiver.LastBatch().failed, hostile.size());
    // Only safe.txt and after.txt.
    EXPECT_EQ(archiver.LastBatch().extracted, 2u);
    // Every hostile name is reported as a failure to create its file, not as some other error.
    for (const std::string& message : archiver.messages) {
        EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
    }
    // The base folder's parent holds only the archive and the base folder.
    EXPECT_EQ(Tree(fx.temp.Path()),
              (std::vector<std::string>{"archive.zip", "out/", "out/after.txt", "out/safe.txt"}));
}

// The name that OnExtractFile returns is checked as strictly as a stored name: the redirected
// entry fails, its failure is ignored, and nothing is created, not even the base folder.
TEST_F(ZipExtractTest, AHandlerCannotRedirectAnEntryOutsideTheBaseFolder) {
    fx.Open(archiver, Entries({MakeEntry("a.txt", "a")}));
    archiver.OnExtractFile = [](TZipBaseArchiver&, std::wstring& name, std::uint32_t&,
                                const std::string&) {
        name = L"..\\escaped.txt";
    };
    archiver.answers = {TZipAction::fxaIgnore};
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(Tree(fx.temp.Path()), std::vector<std::string>{"archive.zip"});
}

TEST_F(ZipExtractTest, AFolderThatCannotBeCreatedIsNativeTwenty) {
    fx.Open(archiver, Entries({MakeEntry("blocked/a.txt", "a")}));
    WriteFile(fx.base() / "blocked", "a file where the folder should be");
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    // events[4] comes right after the extract event, so the entry fails before any progress:
    // start, confirm, file start, extract, failure.
    EXPECT_EQ(archiver.events[4], "failure blocked\\a.txt 20");
}

TEST_F(ZipExtractTest, ATargetThatCannotBeCreatedIsNativeNineteen) {
    fx.Open(archiver, Entries({MakeEntry("a.txt", "a")}));
    // A folder under the file's name makes creating the target fail, which is native error 19.
    std::filesystem::create_directories(fx.base() / "a.txt"); // a folder in the way
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    ASSERT_EQ(archiver.messages.size(), 1u);
    EXPECT_NE(archiver.messages[0].find("Cannot create file"), std::string::npos);
    EXPECT_EQ(archiver.events[4], "failure a.txt 19");
}

// A real short write: while it lives, the process may not make files larger than the limit
// (the write stops short with EFBIG instead of a signal).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit returns EFBIG
    // instead of ending the process. Only the soft limit rlim_cur is changed, and the previous
    // limits are kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes) : oldSignal_(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit limited = old_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // Restores the limit before the signal handling, the reverse of the order in which they were
    // set.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
    }
    // Not copyable, so the old limit and handler are restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    // The SIGXFSZ disposition that was in place before the constructor ran.
    void (*oldSignal_)(int);
};

TEST_F(ZipExtractTest, AFullDiskIsNativeSixtyFiveForTheFailureHandler) {
    // 300000 random bytes barely compress, so the written file must grow past the 65536-byte
    // limit.
    fx.Open(archiver, Entries({MakeEntry("big.bin", RandomBytes(300000, 3))}));
    // The base folder exists before the limit is set.
    std::filesystem::create_directories(fx.base());
    {
        // The limit lasts only for the extraction, so the checks below run without it.
        const FileSizeLimit limit(65536);
        archiver.ExtractFiles(L"*.*", kInstallerAttr);
    }
    EXPECT_NE(std::find(archiver.events.begin(), archiver.events.end(), "failure big.bin 65"),
              archiver.events.end());
    EXPECT_EQ(archiver.messages.at(0),
              "Disk is full. There is not enough free space on disk. - Native error: 00065");
    // The part written before the failure is removed.
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{});
}

// Whatever ends a replacement early, the file that was there stays whole under its name,
// and no part file is left.
TEST_F(ZipExtractTest, AReplacementThatDoesNotFinishKeepsTheOldFile) {
    struct Case {
        const char* name;
        std::function<ZipEntryPlan()> entry;
        std::function<void(RecordingArchiver&)> arrange;
        // 0 means the extraction runs with no file size limit.
        std::size_t fileSizeLimit; // 0: none
    };
    const std::string big = RandomBytes(300000, 4);
    // cancelAtEvent 6 is the first overall process event of the stored entry: batch start,
    // confirm, file start, extract, file process, overall process.
    const Case cases[] = {
        {"a corrupt entry, aborted", [] { return Corrupt("t.bin"); },
         [](RecordingArchiver& a) { a.answers = {TZipAction::fxaAbort}; }, 0},
        {"a cancel from a progress event", [&] { return MakeEntry("t.bin", big, 0); },
         [](RecordingArchiver& a) { a.cancelAtEvent = 6; }, 0},
        {"a full disk", [&] { return MakeEntry("t.bin", big); },
         [](RecordingArchiver& a) { a.answers = {TZipAction::fxaAbort}; }, 65536},
    };
    // Each case builds its own fixture, so the old file is written fresh every time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture fixture;
        RecordingArchiver reader;
        fixture.Open(reader, Entries({c.entry()}));
        WriteFile(fixture.base() / "t.bin", "the old file");
        c.arrange(reader);
        // Only the full-disk case runs inside a size limit.
        if (c.fileSizeLimit != 0) {
            const FileSizeLimit limit(c.fileSizeLimit);
            reader.ExtractFiles(L"*.*", kInstallerAttr);
        } else {
            reader.ExtractFiles(L"*.*", kInstallerAttr);
        }
        EXPECT_FALSE(reader.LastBatch().Complete());
        EXPECT_EQ(ReadFile(fixture.base() / "t.bin"), "the old file");
        // Besides the old file whole, no part file is left in the folder.
        EXPECT_EQ(Tree(fixture.base()), std::vector<std::string>{"t.bin"});
    }
}

TEST_F(ZipExtractTest, OnDiskFullCancelEndsTheBatchLikeAProgressCancel) {
    fx.Open(archiver, Entries({MakeEntry("big.bin", RandomBytes(300000, 3)),
                               MakeEntry("after.txt", "after")}));
    std::filesystem::create_directories(fx.base());
    int asked = 0;
    // The handler gets volume 0 and the archive's own file name. Leaving cancel false retries the
    // write.
    archiver.OnDiskFull = [&](TZipBaseArchiver&, std::int32_t volume, const std::wstring& name,
                              bool& cancel) {
        EXPECT_EQ(volume, 0);
        EXPECT_EQ(name, archiver.FileName);
        cancel = ++asked == 2; // the first answer writes again, the second gives up
    };
    {
        const FileSizeLimit limit(65536);
        archiver.ExtractFiles(L"*.*", kInstallerAttr);
    }
    // Two questions: the retry hits the same limit again, and the second answer cancels.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(archiver.LastBatch().aborted);
    // A cancel from OnDiskFull is not passed to the failure handler, so no message is recorded.
    EXPECT_TRUE(archiver.messages.empty());
    // Neither the part of big.bin nor after.txt is left.
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{});
}

// DOS date-time of 2020-06-15 12:30:00 and of 2021-06-15 12:30:00.
constexpr std::uint16_t kDate2020 = ((2020 - 1980) << 9) | (6 << 5) | 15;
// DOS date layout: year minus 1980 in bits 9 to 15, month in bits 5 to 8, day in bits 0 to 4; for
// example 41 << 9 | 6 << 5 | 15 = 21199.
constexpr std::uint16_t kDate2021 = ((2021 - 1980) << 9) | (6 << 5) | 15;
// DOS time layout: hour in bits 11 to 15, minute in bits 5 to 10, seconds halved in bits 0 to 4,
// giving 12 << 11 | 30 << 5 = 25536.
constexpr std::uint16_t kNoon = (12 << 11) | (30 << 5);

// Unpacks the DOS fields into a struct tm: the year counts from 1900, so 80 is added; the month is
// 0-based; the seconds are doubled. tm_isdst of -1 lets mktime decide daylight saving, and the
// result is the time taken as local time.
std::time_t LocalSeconds(std::uint16_t date, std::uint16_t time) {
    std::tm local{};
    local.tm_year = ((date >> 9) & 0x7F) + 80;
    local.tm_mon = ((date >> 5) & 0x0F) - 1;
    local.tm_mday = date & 0x1F;
    local.tm_hour = time >> 11;
    local.tm_min = (time >> 5) & 0x3F;
    local.tm_sec = (time & 0x1F) * 2;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Sets the access and modification times to the same second.
void SetMtime(const std::filesystem::path& path, std::time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Gives the modification time in whole seconds; a failed stat is recorded as a test failure and
// yields 0.
std::time_t Mtime(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mtime;
}

// Each case decides only from the existing file's time against the entry's and, for omPrompt, from
// the handler's answer.
TEST_F(ZipExtractTest, OverwriteModesDecideFromTheTargetAndTheEntryTime) {
    struct Case {
        TZipOverwriteMode mode;
        std::uint16_t targetDate; // the existing file's time; the entry's is 2020-06-15
        bool prompted;            // the answer of the confirm-overwrite handler
        bool replaced;
    };
    const Case cases[] = {
        {TZipOverwriteMode::omAlways, kDate2021, false, true},
        {TZipOverwriteMode::omNever, kDate2020, false, false},
        {TZipOverwriteMode::omIfNewer, kDate2021, false, false}, // target newer: kept
        {TZipOverwriteMode::omIfNewer, kDate2020, false, false}, // same time: kept
        {TZipOverwriteMode::omIfOlder, kDate2021, false, true},
        {TZipOverwriteMode::omIfOlder, kDate2020, false, false},
        {TZipOverwriteMode::omPrompt, kDate2020, true, true},
        {TZipOverwriteMode::omPrompt, kDate2020, false, false},
    };
    // The entry's time is 2020-06-15 12:30 in every case.
    ZipEntryPlan entry = MakeEntry("t.txt", "new");
    entry.date = kDate2020;
    entry.time = kNoon;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ExtractFixture local;
        RecordingArchiver reader;
        local.Open(reader, Entries({entry}));
        WriteFile(local.base() / "t.txt", "old");
        // The existing file gets the DOS time of the case, read as local time, matching how the
        // entry's time is applied.
        SetMtime(local.base() / "t.txt", LocalSeconds(c.targetDate, kNoon));
        reader.Options.OverwriteMode = c.mode;
        int asked = 0;
        reader.OnConfirmOverwrite = [&](TZipBaseArchiver&, const std::wstring& source,
                                        std::wstring& dest, bool& confirm) {
            ++asked;
            EXPECT_EQ(source, L"t.txt");
            // The handler receives the archive name as the source and the full path of the
            // existing file as dest.
            EXPECT_EQ(dest, Wide(local.base() / "t.txt"));
            confirm = c.prompted;
        };
        reader.ExtractFiles(L"*.*", kInstallerAttr);
        EXPECT_EQ(ReadFile(local.base() / "t.txt"), c.replaced ? "new" : "old");
        // Only omPrompt asks the handler, once.
        EXPECT_EQ(asked, c.mode == TZipOverwriteMode::omPrompt ? 1 : 0);
        // A kept file counts as skipped, so the batch is complete only when the file was replaced.
        EXPECT_EQ(reader.LastBatch().Complete(), c.replaced);
    }
}

// A run that made a folder knows it was empty; what it then put there must still be seen:
// a second entry of one name meets the first one's file, a file meets a folder.
TEST_F(ZipExtractTest, WhatThisRunPutIntoANewFolderIsStillInTheWay) {
    const std::string name = "d/t.txt";
    // The same name twice, then a folder d/x/ followed by a file named d/x.
    fx.Open(archiver, Entries({MakeEntry(name, "first"), MakeEntry(name, "second"), Folder("d/x/"),
                               MakeEntry("d/x", "file")}));
    // omNever makes the second d/t.txt a skip once it meets the file the first one wrote.
    archiver.Options.OverwriteMode = TZipOverwriteMode::omNever;
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(ReadFile(fx.base() / "d/t.txt"), "first");
    EXPECT_EQ(archiver.LastBatch().skipped, 1u);
    // The file that meets a folder fails before any of its progress.
    const auto failure =
        std::find(archiver.events.begin(), archiver.events.end(), "failure d\\x 19");
    ASSERT_NE(failure, archiver.events.end()) << ::testing::PrintToString(archiver.events);
    // The failure comes right after the extract event, with no process event between them.
    EXPECT_EQ(*(failure - 1), "extract d\\x 20");
}

// The entry's time is 2021 and the target's 2020, so omIfNewer replaces it.
TEST_F(ZipExtractTest, OmIfNewerReplacesAnOlderTarget) {
    ZipEntryPlan entry = MakeEntry("t.txt", "new");
    entry.date = kDate2021;
    entry.time = kNoon;
    fx.Open(archiver, Entries({entry}));
    WriteFile(fx.base() / "t.txt", "old");
    SetMtime(fx.base() / "t.txt", LocalSeconds(kDate2020, kNoon));
    archiver.Options.OverwriteMode = TZipOverwriteMode::omIfNewer;
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(ReadFile(fx.base() / "t.txt"), "new");
}

TEST_F(ZipExtractTest, ReplaceReadOnlyDecidesWhetherAWriteProtectedTargetIsReplaced) {
    for (const bool replace : {true, false}) {
        ExtractFixture local;
        RecordingArchiver reader;
        local.Open(reader, Entries({MakeEntry("ro.txt", "new")}));
        WriteFile(local.base() / "ro.txt", "old");
        // Attribute 0x1 marks the file write-protected.
        ASSERT_TRUE(fs::SetAttributes(Wide(local.base() / "ro.txt"), 0x1));
        reader.Options.ReplaceReadOnly = replace;
        reader.ExtractFiles(L"*.*", kInstallerAttr);
        EXPECT_EQ(ReadFile(local.base() / "ro.txt"), replace ? "new" : "old");
        // A write-protected target that is not replaced counts as skipped.
        EXPECT_EQ(reader.LastBatch().skipped, replace ? 0u : 1u);
        // Neither choice reports a failure.
        EXPECT_TRUE(reader.messages.empty());
    }
}

TEST_F(ZipExtractTest, FilesGetTheEntryTimeAsLocalTimeAndItsReadOnlyBit) {
    // 0x21 carries the read-only bit 0x1, which the extracted file must get.
    ZipEntryPlan entry = WithAttr(MakeEntry("sub/ro.txt", "data"), 0x21);
    entry.date = kDate2021;
    // The low five bits hold seconds halved, so 7 adds 14 seconds.
    entry.time = kNoon | 7; // 14 seconds
    fx.Open(archiver, Entries({entry, MakeEntry("rw.txt", "rw")}));
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(Mtime(fx.base() / "sub/ro.txt"), LocalSeconds(kDate2021, kNoon | 7));
    // value_or(0) reads a file whose attributes cannot be read as not read-only.
    EXPECT_EQ(fs::GetAttributes(Wide(fx.base() / "sub/ro.txt")).value_or(0) & 0x1, 0x1u);
    EXPECT_EQ(fs::GetAttributes(Wide(fx.base() / "rw.txt")).value_or(0) & 0x1, 0x0u);
    // A second run replaces the write-protected file (ReplaceReadOnly is on by default).
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_TRUE(archiver.LastBatch().Complete());
}

// With CreateDirs off, folder entries create nothing and each file lands under its last name
// component in the base folder, which exists beforehand.
TEST_F(ZipExtractTest, CreateDirsOffPutsEveryFileInTheBaseFolder) {
    fx.Open(archiver, Entries({Folder("a/"), MakeEntry("a/b/c.txt", "c")}));
    archiver.Options.CreateDirs = false;
    std::filesystem::create_directories(fx.base());
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{"c.txt"});
}

// One selection: the name mask, the attribute mask, the exclusion mask, the Recurse option, and
// the names that must be confirmed, in archive order.
struct SelectionCase {
    const wchar_t* mask;
    std::uint32_t attr;
    const wchar_t* exclusion;
    bool recurse;
    std::vector<std::string> selected;
};

class ZipSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

// What was selected is read from the confirm events, which come one per entry in archive order.
TEST_P(ZipSelectionTest, SelectsTheEntriesOfMaskAttributesExclusionAndRecursion) {
    const SelectionCase& c = GetParam();
    ExtractFixture fx;
    RecordingArchiver archiver;
    fx.Open(archiver, Entries({Folder("dir/"), MakeEntry("dir/Read.TXT", "1"),
                               MakeEntry("dir/sub/deep.bin", "2"), MakeEntry("top.txt", "3"),
                               MakeEntry("noext", "4"), WithAttr(MakeEntry("hid.dat", "5"), 0x22),
                               WithAttr(MakeEntry("sys.dat", "6"), 0x24),
                               WithAttr(MakeEntry("ro.dat", "7"), 0x21)}));
    archiver.Options.Recurse = c.recurse;
    // The exclusion mask may be empty, which excludes nothing.
    archiver.ExtractFiles(c.mask, c.attr, c.exclusion);
    std::vector<std::string> extracted;
    for (const std::string& line : archiver.events) {
        // Keeps only the lines that start with "confirm " and drops those eight characters.
        if (line.rfind("confirm ", 0) == 0) {
            extracted.push_back(line.substr(8));
        }
    }
    EXPECT_EQ(extracted, c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ZipSelectionTest,
    ::testing::Values(
        SelectionCase{L"*.*",
                      kInstallerAttr,
                      L"",
                      true,
                      {"dir\\", "dir\\Read.TXT", "dir\\sub\\deep.bin", "top.txt", "noext",
                       "hid.dat", "sys.dat", "ro.dat"}},
        SelectionCase{L"*",
                      kInstallerAttr,
                      L"",
                      true,
                      {"dir\\", "dir\\Read.TXT", "dir\\sub\\deep.bin", "top.txt", "noext",
                       "hid.dat", "sys.dat", "ro.dat"}},
        // Archive only: no folder, nothing hidden or system; read-only is not tested.
        SelectionCase{L"*.*",
                      0x20,
                      L"",
                      true,
                      {"dir\\Read.TXT", "dir\\sub\\deep.bin", "top.txt", "noext", "ro.dat"}},
        SelectionCase{L"*.*",
                      kInstallerAttr,
                      L"*.txt",
                      true,
                      {"dir\\", "dir\\sub\\deep.bin", "noext", "hid.dat", "sys.dat", "ro.dat"}},
        SelectionCase{L"*.", kInstallerAttr, L"", true, {"dir\\", "noext"}},
        SelectionCase{L"*.txt", kInstallerAttr, L"", true, {"dir\\Read.TXT", "top.txt"}},
        SelectionCase{L"?op.*", kInstallerAttr, L"", true, {"top.txt"}},
        // Without recursion only the mask's own folder.
        SelectionCase{L"*.*",
                      kInstallerAttr,
                      L"",
                      false,
                      {"dir\\", "top.txt", "noext", "hid.dat", "sys.dat", "ro.dat"}},
        SelectionCase{L"dir\\*.txt", kInstallerAttr, L"", false, {"dir\\Read.TXT"}},
        // A plain name without recursion: the hashed index, case-insensitive.
        SelectionCase{L"DIR/read.txt", kInstallerAttr, L"", false, {"dir\\Read.TXT"}},
        SelectionCase{L"missing.txt", kInstallerAttr, L"", false, {}}));

// With Recurse off, a plain name selects a single entry, found regardless of ASCII case.
TEST_F(ZipExtractTest, SingleModeExtractsOneEntryWithACountOfOne) {
    fx.Open(archiver, Entries({MakeEntry("a.txt", "a"), MakeEntry("b.txt", "b")}));
    archiver.Options.Recurse = false;
    archiver.ExtractFiles(L"B.TXT", kInstallerAttr);
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(archiver.LastBatch().tagged, 1u);
    // The batch start, the one process value of the tiny entry, Overall(0, 0, 1) = 0, and the end.
    EXPECT_EQ(archiver.overall, (std::vector<double>{0, 0, 100}));
}

// Clearing BaseDir makes the first extraction take the working folder. The file is then removed
// and the working folder changed, yet the second run still writes to "first", so the folder is
// fixed by the first run.
TEST_F(ZipExtractTest, EmptyBaseDirUsesTheWorkingFolderOfTheFirstExtraction) {
    fx.Open(archiver, Entries({MakeEntry("here.txt", "h")}));
    archiver.BaseDir.clear();
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(fx.temp / "first");
    std::filesystem::create_directories(fx.temp / "second");
    std::filesystem::current_path(fx.temp / "first");
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    std::filesystem::remove(fx.temp / "first/here.txt");
    std::filesystem::current_path(fx.temp / "second");
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    // Restored before the checks, so that a failing check cannot leave the process in the
    // temporary folder.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(fx.temp / "first/here.txt"));
    EXPECT_FALSE(std::filesystem::exists(fx.temp / "second/here.txt"));
}

// A declined entry counts as skipped, with no error; the skip alone keeps the batch from being
// complete.
TEST_F(ZipExtractTest, DeclinedEntriesAreSkippedWithoutAnError) {
    fx.Open(archiver, Entries({MakeEntry("a.txt", "a"), MakeEntry("b.txt", "b")}));
    archiver.OnConfirmProcessFile = [](TZipBaseArchiver&, const std::wstring& name,
                                       TZipProcessOperation operation, bool& confirm) {
        EXPECT_EQ(operation, TZipProcessOperation::poExtract);
        confirm = name != L"a.txt";
    };
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(archiver.LastBatch().skipped, 1u);
    EXPECT_FALSE(archiver.LastBatch().Complete());
}

TEST_F(ZipExtractTest, AnEncryptedEntryWithoutAPasswordIsSkippedAndLeavesNoFile) {
    ZipEntryPlan secret = MakeEntry("secret.txt", "hidden");
    secret.password = "pw";
    fx.Open(archiver, Entries({secret, MakeEntry("open.txt", "o")}));
    // With no OnPassword handler, the encrypted entry is skipped and the next one still extracts.
    archiver.ExtractFiles(L"*.*", kInstallerAttr); // the default prompt answers Cancel here
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{"open.txt"});
    EXPECT_EQ(archiver.LastBatch().skipped, 1u);

    // The handler supplies the password and clears skip, so the second run decodes the entry.
    archiver.OnPassword = [](TZipBaseArchiver&, const std::wstring& name, std::string& password,
                             bool& skip) {
        EXPECT_EQ(name, L"secret.txt");
        password = "pw";
        skip = false;
    };
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_EQ(ReadFile(fx.base() / "secret.txt"), "hidden");
    EXPECT_TRUE(archiver.LastBatch().Complete());
}

// With ExtractCorruptedFiles on, the full 3000 decoded bytes are kept and no message is raised.
TEST_F(ZipExtractTest, ExtractCorruptedFilesKeepsTheDamagedFileWithoutAnError) {
    fx.Open(archiver, Entries({Corrupt("bad.txt")}));
    archiver.ExtractCorruptedFiles = true;
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_TRUE(archiver.messages.empty());
    EXPECT_EQ(ReadFile(fx.base() / "bad.txt"), TextBytes(3000, 9));
    // The kept file still counts as failed, since its check did not pass.
    EXPECT_EQ(archiver.LastBatch().failed, 1u); // kept, but not verified
}

// The exception thrown from the first process event of the stored entry leaves ExtractFiles at
// once. The part file is deleted and after.txt is never reached.
TEST_F(ZipExtractTest, AnExceptionFromAHandlerLeavesAtOnceAfterDeletingTheTarget) {
    fx.Open(archiver, Entries({MakeEntry("big.bin", RandomBytes(200000, 1), 0),
                               MakeEntry("after.txt", "a")}));
    archiver.OnFileProgress = [](TZipBaseArchiver&, const std::wstring&, double,
                                 TZipProcessOperation, TZipProgressPhase phase, bool&) {
        if (phase == TZipProgressPhase::ppProcess) {
            throw std::runtime_error("handler failed");
        }
    };
    EXPECT_THROW(archiver.ExtractFiles(L"*.*", kInstallerAttr), std::runtime_error);
    // Not even the part file of big.bin remains.
    EXPECT_EQ(Tree(fx.base()), std::vector<std::string>{});
    // The lock was released: the next batch runs.
    archiver.OnFileProgress = nullptr;
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    EXPECT_TRUE(archiver.LastBatch().Complete());
}

// Two archivers, each with its own archive, extract in two threads; the shared lock lets only one
// batch run at a time.
TEST_F(ZipExtractTest, TwoComponentsInTwoThreadsExtractOneBatchAfterTheOther) {
    ExtractFixture otherFx;
    RecordingArchiver other;
    fx.Open(archiver, Entries({MakeEntry("a.txt", "a")}));
    otherFx.Open(other, Entries({MakeEntry("b.txt", "b")}));
    std::mutex lock;
    std::vector<std::string> order;
    const auto note = [&](const std::string& what) {
        const std::lock_guard<std::mutex> guard(lock);
        order.push_back(what);
    };
    std::thread second;
    archiver.OnOverallProgress = [&](TZipBaseArchiver&, double, TZipProcessOperation,
                                     TZipProgressPhase phase, bool&) {
        // At its own start the first batch launches the second and waits 200 ms, long enough for
        // the second batch to start if it were not held back.
        if (phase == TZipProgressPhase::ppStart) {
            second = std::thread([&] { other.ExtractFiles(L"*.*", kInstallerAttr); });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            note("first start");
        } else if (phase == TZipProgressPhase::ppEnd) {
            note("first end");
        }
    };
    other.OnOverallProgress = [&](TZipBaseArchiver&, double, TZipProcessOperation,
                                  TZipProgressPhase phase, bool&) {
        if (phase == TZipProgressPhase::ppStart) {
            note("second start");
        }
    };
    archiver.ExtractFiles(L"*.*", kInstallerAttr);
    second.join();
    // The second batch starts only after the first one has ended.
    EXPECT_EQ(order, (std::vector<std::string>{"first start", "first end", "second start"}));
    EXPECT_TRUE(other.LastBatch().Complete());
}

// No fx.Open was called, so the archive is not open and the call throws native error 13.
TEST_F(ZipExtractTest, ExtractionNeedsAnOpenArchive) {
    try {
        archiver.ExtractFiles(L"*.*", kInstallerAttr);
        FAIL() << "no exception";
    } catch (const EZipException& error) {
        EXPECT_EQ(error.NativeError(), 13);
        EXPECT_STREQ(error.what(), "Archiver: Archive is not open - Native error: 00013");
    }
}

TEST_F(ZipExtractTest, FindFirstAndFindNextFillTheSearchRecord) {
    ZipEntryPlan entry = WithAttr(MakeEntry("dir/sub/file.txt", TextBytes(4000, 1)), 0x21);
    entry.comment = "note";
    fx.Open(archiver, Entries({Folder("dir/"), entry, MakeEntry("empty", "", 0)}));
    TZipArchiveItem item;
    ASSERT_TRUE(archiver.FindFirst(L"*.txt", item));
    // Index 1, because the folder entry is index 0.
    EXPECT_EQ(item.Handle.ItemNo, 1);
    EXPECT_EQ(item.FileName, L"file.txt");
    // The stored path uses backslashes and keeps its trailing separator, while FileName is the
    // last component only.
    EXPECT_EQ(item.StoredPath, L"dir\\sub\\");
    EXPECT_EQ(item.UncompressedSize, 4000);
    // The rate is one minus compressed over uncompressed size, times 100.
    EXPECT_NEAR(item.CompressionRate, (1.0 - item.CompressedSize / 4000.0) * 100, 1e-9);
    EXPECT_EQ(item.ExternalFileAttributes, 0x21u);
    EXPECT_EQ(item.Comment, "note");
    EXPECT_FALSE(archiver.FindNext(item));
    ASSERT_TRUE(archiver.FindFirst(L"empty", item));
    // An empty entry reports a rate of 100.
    EXPECT_EQ(item.CompressionRate, 100);
    // A folder is found by its name without the trailing slash, with an empty stored path.
    ASSERT_TRUE(archiver.FindFirst(L"dir", item));
    EXPECT_EQ(item.FileName, L"dir");
    EXPECT_EQ(item.StoredPath, L"");

    // FindFirst without a mask uses FileMasks and ExclusionMasks. The exclusion removes
    // dir\sub\file.txt, so "empty" is the first match.
    archiver.FileMasks = {L"*.txt", L"empty"};
    archiver.ExclusionMasks = {L"dir\\sub\\*"};
    ASSERT_TRUE(archiver.FindFirst(item));
    EXPECT_EQ(item.FileName, L"empty");
}

} // namespace
} // namespace ludrin::zip
