// The archive component on real files: opening and its errors, closing, entry decoding
// with the component's events, passwords and a full disk.

#include "unit/zip/zip_test_util.hpp"
#include "zip/zip_error.hpp"
#include "zip/zip_run.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::MakeEntry;
using ludrin::testing::TempDir;
using ludrin::testing::TextBytes;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;
using ludrin::testing::WriteZip;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

// The installer's instance; an entry may be decoded as entry `done` of a batch of `count`.
class Archiver : public TZipReader {
public:
    // Several expected messages in OpenErrors start with this name and a colon, so changing it
    // changes those texts.
    Archiver() { Name = "Archiver"; }
    // Runs the extraction through a ZipRun sized for `count` entries with `done` already counted,
    // so the progress events weigh this entry as one among `count`. For example, `done` 1 and
    // `count` 4 put the overall progress at 37.5 halfway through the entry and at 50 at its end.
    bool ExtractInBatch(std::size_t index, ZipOutput& out, std::int32_t done, std::int32_t count) {
        ZipRun run(*this, true, count);
        run.processedFileNo = done;
        return run.Extract(index, out);
    }
    // Exposes the reader's record of whether the last extraction ended because a handler cancelled
    // it.
    bool ProgressCancel() const { return FLastCancelled; }
    // Exposes whether the last extraction skipped its entry, which ExtractItem reports as false
    // without raising.
    bool SkipFile() const { return FLastSkipped; }
};

class ZipReaderTest : public ::testing::Test {
protected:
    // Serializes the plan into a zip under the test's own folder and returns the wide path that
    // FileName takes.
    std::wstring Write(const std::string& name, const ZipArchivePlan& plan) {
        WriteFile(temp / name, WriteZip(plan));
        return Wide(temp / name);
    }
    TempDir temp;
};

// Output that stores at most `room` bytes in all.
class ShortOutput final : public ZipOutput {
public:
    // `room` is the total across all writes, not a limit per call.
    explicit ShortOutput(std::size_t room) : room_(room) {}
    // Stores what still fits and returns that count. With 1000 left, a 1500-byte write stores 1000
    // and returns 1000, and every later write returns 0, which the reader treats as a full disk.
    std::size_t Write(std::span<const std::uint8_t> bytes) override {
        const std::size_t stored = std::min(room_, bytes.size());
        room_ -= stored;
        written += stored;
        return stored;
    }
    // Total bytes stored across every write, so a test can check that retries added nothing beyond
    // `room`.
    std::size_t written = 0;

private:
    std::size_t room_;
};

TEST_F(ZipReaderTest, OpensLoadsClosesAndReopens) {
    ZipArchivePlan plan;
    plan.entries = {MakeEntry("a.txt", "alpha"), MakeEntry("b/c.txt", TextBytes(4000, 1))};
    Archiver archiver;
    int opened = 0;
    // The event receives the reader itself and fires only once the archive is active; `opened`
    // counts one call per successful open.
    archiver.AfterOpen = [&](TZipBaseArchiver& sender) {
        EXPECT_EQ(&sender, &archiver);
        EXPECT_TRUE(sender.Active());
        ++opened;
    };
    archiver.FileName = Write("one.zip", plan);
    archiver.OpenArchive(kOpenModeReadDenyWrite);
    EXPECT_TRUE(archiver.Active());
    EXPECT_EQ(archiver.FileOpenMode(), 0x20);
    ASSERT_EQ(archiver.Count(), 2u);
    // The central directory keeps the archive's order and the stored name with its forward slash.
    EXPECT_EQ(archiver.DMHandle()->CDir[1].Name, L"b/c.txt");
    MemoryZipOutput out;
    EXPECT_TRUE(archiver.ExtractItem(1, out));
    EXPECT_EQ(std::string(out.data.begin(), out.data.end()), plan.entries[1].data);

    // Opening while open closes first.
    plan.entries.pop_back();
    // FileName changes and OpenArchive runs again with no CloseArchive in between; the counts
    // below show the old archive was dropped and AfterOpen fired again.
    archiver.FileName = Write("two.zip", plan);
    archiver.OpenArchive(kOpenModeReadDenyWrite);
    EXPECT_EQ(archiver.Count(), 1u);
    EXPECT_EQ(opened, 2);
    archiver.CloseArchive();
    EXPECT_FALSE(archiver.Active());
    EXPECT_EQ(archiver.Count(), 0u);
    // After closing, the directory handle is null, so code that reads CDir must check Active
    // first.
    EXPECT_EQ(archiver.DMHandle(), nullptr);
    archiver.CloseArchive(); // harmless when none is open
}

TEST_F(ZipReaderTest, OpenErrors) {
    ZipArchivePlan plan;
    plan.entries = {MakeEntry("a.txt", "alpha")};
    const std::wstring good = Write("good.zip", plan);
    // 3000 bytes with no zip signature anywhere; the two noise cases differ only in
    // OpenCorruptedArchives, which decides between error 35 and error 48.
    WriteFile(temp / "noise.zip", std::string(3000, 'n'));
    // A valid zip under an .exe name, which is expected to raise EZipUnsupported instead of
    // EZipException.
    WriteFile(temp / "setup.exe", WriteZip(plan));
    std::string volume = WriteZip(plan);
    // With no comment, the end-of-central-directory record is the last 22 bytes, and its offset 4
    // holds the number of this disk. Setting it to 1 makes the file claim to be a later volume of
    // a set.
    volume.replace(volume.size() - 22 + 4, 2, ludrin::testing::Le16(1)); // disk 1 of a set
    WriteFile(temp / "part.zip", volume);
    // Narrow copy of the path, used only to build the quoted text of the expected message.
    const std::string missing = (temp / "missing.zip").string();

    struct Case {
        const char* what;
        std::wstring fileName;
        bool inMemory;
        bool openCorrupted;
        std::int32_t native; // 0: not an archive error
        std::string message;
    };
    // The blank-name case passes a folder path ending in a slash, so nothing follows the last
    // separator.
    const std::vector<Case> cases{
        {"blank name", Wide(temp.Path()) + L"/", false, true, 10,
         "Archiver: File name is blank. Specify appropriate file name - Native error: 00010"},
        {"missing", Wide(temp / "missing.zip"), false, true, 12,
         "Archiver: File \"" + missing + "\" not found - Native error: 00012"},
        {"in memory", good, true, true, 28,
         "Archiver: In-memory archive can be created only - Native error: 00028"},
        {"no local header", Wide(temp / "noise.zip"), false, true, 35,
         "Invalid archive file. - Native error: 00035"},
        {"no end record, strict", Wide(temp / "noise.zip"), false, false, 48,
         "Archiver: Archive is damaged. Open failed - Native error: 00048"},
        {"one volume of several", Wide(temp / "part.zip"), false, true, 44,
         "Cannot open archive file. Opening aborted or invalid file - Native error: 00044"},
        {"self-extractor", Wide(temp / "setup.exe"), false, true, 0, ""},
    };
    // A fresh reader per case, so a failed open cannot leave state that affects the next case.
    for (const Case& c : cases) {
        Archiver archiver;
        archiver.FileName = c.fileName;
        archiver.InMemory = c.inMemory;
        archiver.OpenCorruptedArchives = c.openCorrupted;
        bool afterOpen = false;
        archiver.AfterOpen = [&](TZipBaseArchiver&) {
            afterOpen = true;
        };
        // Every case must raise. Native 0 marks the one case that must raise EZipUnsupported;
        // every other case must raise EZipException with both the code and the exact text.
        try {
            archiver.OpenArchive(kOpenModeReadDenyWrite);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const EZipException& e) {
            EXPECT_EQ(e.NativeError(), c.native) << c.what;
            EXPECT_EQ(e.what(), c.message) << c.what;
        } catch (const EZipUnsupported& e) {
            EXPECT_EQ(c.native, 0) << c.what << ": " << e.what();
        }
        // A failed open leaves nothing half-open, and AfterOpen never runs.
        EXPECT_FALSE(archiver.Active()) << c.what;
        EXPECT_EQ(archiver.Count(), 0u) << c.what;
        EXPECT_FALSE(afterOpen) << c.what;
    }
}

TEST_F(ZipReaderTest, UnreadableFileRaisesTheFileLayersError) {
    Archiver archiver;
    std::filesystem::create_directories(temp / "dir.zip");
    archiver.FileName = Wide(temp / "dir.zip");
    // A folder at the archive's name is reported by the component as its own exception.
    EXPECT_THROW(archiver.OpenArchive(kOpenModeReadDenyWrite), EZipException); // no such file
    WriteFile(temp / "locked.zip", "x");
    std::filesystem::permissions(temp / "locked.zip", std::filesystem::perms::none);
    archiver.FileName = Wide(temp / "locked.zip");
    // Root ignores permission bits, so the unreadable-file check runs only for other users; it
    // expects the file layer's FileOpenError to come through unwrapped.
    if (::geteuid() != 0) {
        EXPECT_THROW(archiver.OpenArchive(kOpenModeReadDenyWrite), fs::FileOpenError);
    }
}

TEST_F(ZipReaderTest, ExtractItemRaisesOnlyForFailuresNothingExcuses) {
    ZipArchivePlan plan;
    plan.entries = {MakeEntry("good.txt", "good"), MakeEntry("bad.txt", TextBytes(3000, 2)),
                    MakeEntry("locked.txt", "secret data")};
    // The test expects error 8 for this entry, so 7 is not the check sum its data produces.
    plan.entries[1].crc = 7;
    plan.entries[2].password = "pw";
    Archiver archiver;
    archiver.FileName = Write("mixed.zip", plan);
    archiver.OpenArchive(kOpenModeReadDenyWrite);
    MemoryZipOutput out;
    EXPECT_TRUE(archiver.ExtractItem(0, out));
    try {
        archiver.ExtractItem(1, out);
        FAIL();
    } catch (const EZipException& e) {
        EXPECT_EQ(e.NativeError(), 8);
        EXPECT_STREQ(e.what(), "Archiver: Invalid size or check sum of file or unsupported "
                               "compression format - Native error: 00008");
    }
    try {
        // Only indices 0 to 2 exist; an index past the end raises error 16.
        archiver.ExtractItem(3, out);
        FAIL();
    } catch (const EZipException& e) {
        EXPECT_EQ(e.NativeError(), 16);
    }
    // No password and no handler: the entry is skipped, which is no error.
    EXPECT_FALSE(archiver.ExtractItem(2, out));
    EXPECT_TRUE(archiver.SkipFile());
    // With this flag set, the entry with the wrong check sum no longer raises, and ExtractItem
    // returns false.
    archiver.ExtractCorruptedFiles = true;
    EXPECT_FALSE(archiver.ExtractItem(1, out));

    // The password event gives the password, and the component keeps it.
    archiver.ExtractCorruptedFiles = false;
    std::vector<std::wstring> asked;
    // The handler supplies the password and clears `skip`; `asked` shows it ran once, for the
    // locked entry only.
    archiver.OnPassword = [&](TZipBaseArchiver&, const std::wstring& name, std::string& password,
                              bool& skip) {
        asked.push_back(name);
        password = "pw";
        skip = false;
    };
    MemoryZipOutput secret;
    EXPECT_TRUE(archiver.ExtractItem(2, secret));
    EXPECT_EQ(std::string(secret.data.begin(), secret.data.end()), "secret data");
    EXPECT_EQ(asked, std::vector<std::wstring>{L"locked.txt"});
    EXPECT_EQ(archiver.GetPassword(), "pw");
}

TEST_F(ZipReaderTest, FullDiskRaisesUnlessTheHandlerCancels) {
    ZipArchivePlan plan;
    plan.entries = {MakeEntry("big.bin", TextBytes(300000, 3), 0)};
    Archiver archiver;
    archiver.FileName = Write("big.zip", plan);
    archiver.OpenArchive(kOpenModeReadDenyWrite);
    // Far smaller than the 300000-byte entry, so the output fills partway through.
    ShortOutput full(1000);
    try {
        archiver.ExtractItem(0, full);
        FAIL();
    } catch (const EZipException& e) {
        // With no OnDiskFull handler, a full output raises error 65.
        EXPECT_EQ(e.NativeError(), 65);
    }
    int calls = 0;
    archiver.OnDiskFull = [&](TZipBaseArchiver&, std::int32_t volume, const std::wstring& name,
                              bool& cancel) {
        EXPECT_EQ(volume, 0);
        EXPECT_EQ(name, archiver.FileName);
        // Declines on calls 1 and 2 and cancels on call 3. Reaching 3 calls with the output still
        // full shows the reader calls again after each refusal.
        cancel = ++calls == 3;
    };
    ShortOutput stillFull(1000);
    EXPECT_FALSE(archiver.ExtractItem(0, stillFull)); // cancelled: no error
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(archiver.ProgressCancel());
    // Only the room was stored: the retries after the first refusal wrote nothing more.
    EXPECT_EQ(stillFull.written, 1000u);
}

TEST_F(ZipReaderTest, ProgressEventsWeighEveryEntryEqually) {
    ZipArchivePlan plan;
    plan.entries = {MakeEntry("dir/one.bin", std::string(131070, 'x'), 0)};
    Archiver archiver;
    archiver.FileName = Write("progress.zip", plan);
    archiver.OpenArchive(kOpenModeReadDenyWrite);
    // The file handler expects poExtract, which is set on the entry here before extracting.
    archiver.DMHandle()->CDir[0].Operation = TZipProcessOperation::poExtract;
    std::vector<std::string> events;
    archiver.OnFileProgress = [&](TZipBaseArchiver&, const std::wstring& name, double progress,
                                  TZipProcessOperation op, TZipProgressPhase phase, bool&) {
        EXPECT_EQ(op, TZipProcessOperation::poExtract);
        EXPECT_EQ(phase, TZipProgressPhase::ppProcess);
        // The expected names use a backslash where the stored name has a slash, so the events
        // convert separators.
        events.push_back("file " + Utf8(name) + " " + std::to_string(progress));
    };
    archiver.OnOverallProgress = [&](TZipBaseArchiver&, double progress, TZipProcessOperation,
                                     TZipProgressPhase, bool& cancel) {
        events.push_back("all " + std::to_string(progress));
        cancel = false;
    };
    MemoryZipOutput out;
    // Entry 1 of a batch of 4: halfway gives (1 + 0.5) / 4 = 37.5 percent overall, and the end
    // gives 2 / 4 = 50.
    EXPECT_TRUE(archiver.ExtractInBatch(0, out, 1, 4));
    const std::vector<std::string> expected{"file dir\\one.bin 50.000000", "all 37.500000",
                                            "file dir\\one.bin 100.000000", "all 50.000000"};
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace ludrin::zip
