// ludrin-pack check-zip, run as the real program: the event lines of a whole batch, the
// summary, the exit code, and the temporary folder it leaves behind (none).

#include "ludrin-pack/read_back.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_writer.hpp"
#include "unit/zip/extract_test_util.hpp"
#include "unit/zip/zip_peer_util.hpp"
#include "zip/installer_reading.hpp"

#include <gtest/gtest.h>

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::MakeEntry;
using ludrin::testing::ReadFile;
using ludrin::testing::TempDir;
using ludrin::testing::TextBytes;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;
using ludrin::testing::WriteZip;
using ludrin::testing::ZipEntryPlan;

// Each test gets its own TempDir. Archive always writes the same payload.zip, so each call
// replaces the archive from the call before it.
class CheckZip : public ::testing::Test {
protected:
    std::string Archive(std::vector<ZipEntryPlan> entries) {
        WriteFile(temp / "payload.zip", WriteZip(Entries(std::move(entries))));
        return (temp / "payload.zip").string();
    }
    ZipEntryPlan Folder(const std::string& name) {
        ZipEntryPlan entry = MakeEntry(name, "", 0);
        // 0x10 in the low byte is the DOS directory attribute. The run reports it back as
        // attributes 00000010, while a plain file shows 00000020.
        entry.externalAttr = 0x10;
        return entry;
    }
    TempDir temp;
};

// The expected lines fix the event order. The folder gets no process line, since it holds no data.
// The file's 3 bytes give the process lines and the summary's bytes 3. Names are printed with
// backslashes where the archive has slashes.
TEST_F(CheckZip, PrintsEveryEventAndASummaryAndExtractsIntoTheGivenFolder) {
    const std::string archive = Archive({Folder("brvdll/"), MakeEntry("brvdll/a.dll", "abc", 0)});
    const ToolRun run =
        RunPack({"check-zip", archive, "--to", (temp / "out").string()}, temp.Path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "overall 0.00 start\n"
                       "confirm brvdll\\\n"
                       "file brvdll\\ 0.00 start\n"
                       "extract brvdll\\ attributes 00000010\n"
                       "file brvdll\\ 100.00 end\n"
                       "confirm brvdll\\a.dll\n"
                       "file brvdll\\a.dll 0.00 start\n"
                       "extract brvdll\\a.dll attributes 00000020\n"
                       "file brvdll\\a.dll 100.00 process\n"
                       "overall 100.00 process\n"
                       "file brvdll\\a.dll 100.00 end\n"
                       "overall 100.00 end\n"
                       "entries 2, selected 2, extracted 2, skipped 0, failed 0, bytes 3\n"
                       "ok\n");
    EXPECT_EQ(ReadFile(temp / "out/brvdll/a.dll"), "abc");
}

// Archives that this host extracts but Windows would refuse or merge: both checks name the
// entries and fail.
TEST_F(CheckZip, NamesThatWindowsRefusesOrMergesFailBothChecks) {
    struct Case {
        const char* what;
        std::vector<ZipEntryPlan> entries;
        std::string named;
    };
    const std::vector<Case> cases{
        {"trailing dot", {MakeEntry("x.dll", "a"), MakeEntry("x.dll.", "b")}, "x.dll."},
        {"reserved character", {MakeEntry("a|b.dll", "a")}, "a|b.dll"},
        {"equal after case folding",
         {MakeEntry("lib/Codec.dll", "a"), MakeEntry("LIB/codec.DLL", "b")},
         "LIB/codec.DLL"},
        {"equal after folding accents",
         {MakeEntry("\xC3\xA8.dll", "a"), MakeEntry("\xC3\x88.dll", "b")},
         "\xC3\x88.dll"},
    };
    for (const Case& c : cases) {
        std::vector<ZipEntryPlan> entries = c.entries;
        for (ZipEntryPlan& entry : entries) {
            // 0x800 is the ZIP general-purpose bit that marks names as UTF-8. It is set on every
            // entry so that the accented names are read as UTF-8.
            entry.flags = 0x800;
        }
        const std::string archive = Archive(entries);
        const ToolRun check = RunPack({"check-zip", archive}, temp.Path());
        EXPECT_EQ(check.code, 1) << c.what;
        // The entry named is the later one of a colliding pair. check-zip reports on standard
        // output, while list-zip --test below reports on standard error.
        EXPECT_NE(check.out.find("windows: " + c.named + ":"), std::string::npos) << c.what << "\n"
                                                                                  << check.out;
        const ToolRun list = RunPack({"list-zip", archive, "--test"}, temp.Path());
        EXPECT_EQ(list.code, 1) << c.what;
        EXPECT_NE(list.err.find("windows: " + c.named + ":"), std::string::npos) << c.what << "\n"
                                                                                 << list.err;
    }
    // An ordinary archive passes both.
    const std::string plain = Archive({MakeEntry("lib/a.dll", "a"), MakeEntry("lib/b.dll", "b")});
    // The clean archive shows that neither command refuses everything.
    EXPECT_EQ(RunPack({"check-zip", plain}, temp.Path()).code, 0);
    EXPECT_EQ(RunPack({"list-zip", plain, "--test"}, temp.Path()).code, 0);
}

// Files are read back while later entries are still being written: a name written twice
// is held to what the batch leaves, and every other file to its own entry.
TEST_F(CheckZip, ReadsBackEachFileAsTheBatchLeavesIt) {
    std::vector<ZipEntryPlan> entries{MakeEntry("twice.dll", "first")};
    // Traced: 7 for "second!" plus 97 × (0 + 1 + … + 149) = 97 × 11175 = 1083975, so the summary
    // must say bytes 1083982.
    std::uint64_t bytes = 7; // the first "twice.dll" is not counted: it fails
    // The 150 entries grow by 97 bytes each, spread over three folders, and alternate between
    // method 0 (stored) and method 8 (deflated). So the read-back overlaps writes of both kinds.
    for (int i = 0; i < 150; ++i) {
        const std::string content =
            TextBytes(static_cast<std::size_t>(i * 97), static_cast<std::uint32_t>(i));
        entries.push_back(MakeEntry("lib" + std::to_string(i % 3) + "/f" + std::to_string(i),
                                    content, i % 2 == 0 ? 0 : 8));
        bytes += content.size();
    }
    entries.push_back(MakeEntry("twice.dll", "second!"));
    const ToolRun run =
        RunPack({"check-zip", Archive(entries), "--to", (temp / "out").string()}, temp.Path());
    EXPECT_EQ(run.code, 1); // two entries are one file on Windows
    // The first twice.dll is read back after the second has overwritten it, so 7 bytes are found
    // where its own entry had 5.
    const std::string tail = "verify twice.dll: size 7, expected 5\n"
                             "entries 152, selected 152, extracted 152, skipped 0, failed 0, "
                             "bytes " +
                             std::to_string(bytes) + "\n";
    EXPECT_NE(run.out.find(tail), std::string::npos) << run.out.substr(run.out.size() - 400);
    // No lib file may be reported, so each of them matched its own entry while later ones were
    // still being written.
    EXPECT_EQ(run.out.find("verify lib"), std::string::npos);
}

// The read-back holds each entry to where the batch reports it went, never to a path worked
// out again from its name: a handler moves every entry below "moved", where its name alone
// would not put it.
TEST_F(CheckZip, TheReadBackReadsWhereTheBatchReportsEachEntryWent) {
    struct Case {
        const char* what;
        std::vector<ZipEntryPlan> entries;
        // Holds one string per entry, empty where that entry read back correctly.
        std::vector<std::string> problems; // by entry
    };
    const std::vector<Case> cases{
        {"a folder and a file in it", {Folder("lib/"), MakeEntry("lib/a.dll", "abc")}, {"", ""}},
        {"a name that two entries share",
         {MakeEntry("twice.dll", "first"), MakeEntry("lib/b.dll", "b"),
          MakeEntry("twice.dll", "second!")},
         {"size 7, expected 5", "", ""}},
    };
    for (const Case& c : cases) {
        TempDir out;
        TZipReader reader;
        OpenAsInstaller(reader, Wide(Archive(c.entries)));
        reader.BaseDir = Wide(out.Path());
        // The handler puts every target under moved\. A read-back that worked paths out from names
        // would look where nothing was written.
        reader.OnExtractFile = [](TZipBaseArchiver&, std::wstring& name, std::uint32_t&,
                                  const std::string&) {
            name = L"moved\\" + name;
        };
        // ReadBack is built from the central directory. OnEntryDone then feeds it each finished
        // entry's report, which carries where that entry went.
        pack::ReadBack readBack(reader.DMHandle()->CDir);
        reader.OnEntryDone = [&readBack](TZipBaseArchiver&, const ZipEntryReport& report) {
            readBack.Written(report);
        };
        ExtractAsInstaller(reader);
        // The batch must complete, so any problem listed comes from the read-back and not from
        // extraction.
        ASSERT_TRUE(reader.LastBatch().Complete()) << c.what;
        EXPECT_EQ(readBack.Problems(), c.problems) << c.what;
        const std::vector<std::string> placed = Tree(out.Path());
        EXPECT_FALSE(placed.empty()) << c.what;
        // Every placed path, the folder's included, must begin with moved/.
        for (const std::string& path : placed) { // nothing where the names alone say
            EXPECT_TRUE(path.starts_with("moved/")) << c.what << ": " << path;
        }
    }
}

TEST_F(CheckZip, ADamagedEntryAbortsLikeTheInstallerWithoutAUserInterface) {
    ZipEntryPlan bad = MakeEntry("bad.dll", TextBytes(5000, 1));
    // With a CRC that does not match its data, bad.dll fails and the batch aborts there. So "z" is
    // never written, and only good.dll remains in the output folder.
    bad.crc = 0x1234;
    const std::string archive = Archive({MakeEntry("good.dll", "g"), bad, MakeEntry("z", "z")});
    const ToolRun run =
        RunPack({"check-zip", archive, "--to", (temp / "out").string()}, temp.Path());
    EXPECT_EQ(run.code, 1);
    const std::string message = "Archiver: Invalid size or check sum of file or unsupported "
                                "compression format - Native error: 00008";
    EXPECT_NE(run.out.find("failure bad.dll native 8: " + message + " -> abort\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("entries 3, selected 3, extracted 1, skipped 0, failed 1, aborted, "
                           "bytes 0\nfailed: bad.dll: " +
                           message + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Tree(temp / "out"), std::vector<std::string>{"good.dll"});
    // Standard error must also say that the check did not cover every entry.
    EXPECT_NE(run.err.find("not every entry was extracted and verified"), std::string::npos);
}

TEST_F(CheckZip, AnEncryptedEntryIsSkippedAndFailsTheCheck) {
    ZipEntryPlan secret = MakeEntry("secret", "s");
    // With no one to type a password, the prompt is answered with cancel. The entry counts as
    // skipped, and the exit code is 1.
    secret.password = "pw";
    const ToolRun run = RunPack({"check-zip", Archive({secret})}, temp.Path());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("password secret -> cancel\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped 1"), std::string::npos) << run.out;
}

TEST_F(CheckZip, TheTemporaryFolderIsRemoved) {
    const std::string archive = Archive({MakeEntry("dir/a.txt", "a")});
    TempDir tmp;
    // TMPDIR points at a fresh, empty folder. With no --to given, any temporary folder the run
    // makes under it must be gone when it ends.
    const ludrin::testing::ScopedEnv scoped("TMPDIR", tmp.Path().string());
    const ToolRun run = RunPack({"check-zip", archive}, temp.Path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Tree(tmp.Path()), std::vector<std::string>{});
}

TEST_F(CheckZip, WrongUsageAndUnreadableArchives) {
    // A missing archive argument is a usage error with exit code 2, distinct from the exit code 1
    // of a failed check.
    const ToolRun usage = RunPack({"check-zip"}, temp.Path());
    EXPECT_EQ(usage.code, 2);
    EXPECT_NE(usage.err.find("wrong number of arguments for check-zip"), std::string::npos);
    // 100 bytes of text are no ZIP archive. The reader's message must reach standard error, with
    // exit code 1.
    WriteFile(temp / "text.zip", std::string(100, 't'));
    const ToolRun bad = RunPack({"check-zip", (temp / "text.zip").string()}, temp.Path());
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Invalid archive file."), std::string::npos) << bad.err;
}

} // namespace
} // namespace ludrin::zip
