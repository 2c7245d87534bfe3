// ludrin-pack list-zip, run as the real program: its line format, the decoding check and
// its exit codes.

#include "support/temp_dir.hpp"
#include "support/zip_writer.hpp"
#include "unit/zip/zip_peer_util.hpp"

#include <gtest/gtest.h>

#ifndef LUDRIN_PACK_EXE
#error "LUDRIN_PACK_EXE must name the built tool"
#endif

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::TempDir;
using ludrin::testing::WriteFile;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

// Each test gets a fresh TempDir. Archive() writes payload.zip into it and records the deflated
// size that the listing must show for the text entry.
class ListZip : public ::testing::Test {
protected:
    // Every run gets this fixture's temp folder, so repeated runs in one test share the same
    // folder and files.
    ToolRun Run(const std::vector<std::string>& args) { return RunPack(args, temp.Path()); }

    // Builds four entries, each exercising one column or check: a folder, a deflated text file, a
    // stored file with a wrong CRC and a tab in its name, and a name flagged as UTF-8. Calling it
    // again rewrites the same payload.zip.
    std::string Archive() {
        ZipArchivePlan plan;
        ZipEntryPlan folder;
        folder.name = "brvdll/";
        folder.method = 0;
        // 0x10 is the directory attribute, printed in the listing as 00000010.
        folder.externalAttr = 0x10;
        ZipEntryPlan text;
        text.name = "brvdll/leggimi.txt";
        text.data = ludrin::testing::TextBytes(10000, 1);
        ZipEntryPlan bad;
        bad.name = "brvdll/tab\there.dll";
        bad.data = "library";
        bad.method = 0;
        // The directory's CRC does not match "library". Plain listing prints this declared value
        // as it stands; only --test finds it wrong.
        bad.crc = 0xDEADBEEF;
        ZipEntryPlan utf8;
        utf8.name = "brvdll/\xC3\xA8.txt";
        utf8.data = "e";
        // 0x800 flags the name as UTF-8, so its bytes are printed unescaped and the flags column
        // reads 0800.
        utf8.flags = 0x800;
        plan.entries = {folder, text, bad, utf8};
        const auto path = temp / "payload.zip";
        WriteFile(path, ludrin::testing::WriteZip(plan));
        // This matches the listing only if WriteZip deflates with the same settings as Deflate.
        // The text entry's method is left at the plan's default, which the listing shows as 8.
        compressed = ludrin::testing::Deflate(text.data).size();
        return path.string();
    }

    TempDir temp;
    std::size_t compressed = 0;
};

TEST_F(ListZip, OneTabSeparatedLinePerEntryInDirectoryOrder) {
    const std::string archive = Archive();
    const ToolRun run = Run({"list-zip", archive});
    EXPECT_EQ(run.code, 0) << run.err;
    // Columns are: index, method, compressed and uncompressed size, CRC, external attributes and
    // flags in hex, then the name. The tab in entry 2's name is escaped as \x09 so every line
    // keeps eight tab-separated fields. Entries that set no attributes show 00000020.
    const std::string expected =
        "0\t0\t0\t0\t00000000\t00000010\t0000\tbrvdll/\n"
        "1\t8\t" +
        std::to_string(compressed) + "\t10000\t" +
        [] {
            // The expected CRC is computed from the same TextBytes call rather than written out,
            // so it follows whatever bytes that helper makes.
            char crc[16];
            std::snprintf(crc, sizeof crc, "%08x",
                          ludrin::testing::Crc32(ludrin::testing::TextBytes(10000, 1)));
            return std::string(crc);
        }() +
        "\t00000020\t0000\tbrvdll/leggimi.txt\n"
        "2\t0\t7\t7\tdeadbeef\t00000020\t0000\tbrvdll/tab\\x09here.dll\n"
        "3\t8\t3\t1\tefda7a5a\t00000020\t0800\tbrvdll/\xC3\xA8.txt\n";
    EXPECT_EQ(run.out, expected);
}

TEST_F(ListZip, TestAddsTheOutcomeOfDecodingEachEntry) {
    // Exit code 1 because an entry fails its check. --test appends a ninth column per entry: ok,
    // or the decoding error text with its native error number.
    const ToolRun run = Run({"list-zip", Archive(), "--test"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("\tbrvdll/leggimi.txt\tok\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tbrvdll/tab\\x09here.dll\tArchiver: Invalid size or check sum of "
                           "file or unsupported compression format - Native error: 00008\n"),
              std::string::npos)
        << run.out;
    // A tab is no character of a Windows name, whatever this host allows.
    EXPECT_EQ(run.err, "ludrin-pack: windows: brvdll/tab\\x09here.dll: Windows cannot create "
                       "this name\nludrin-pack: 1 of 4 entries failed\n");
}

// Options go before, between or after the operands, and "--" ends them.
TEST_F(ListZip, OptionsGoWherePeoplePutThem) {
    // The run with --test after the operand is the reference. Moving the option before the
    // operand, or adding "--" before the operand, must change neither the output nor the exit
    // code.
    const std::string archive = Archive();
    const ToolRun after = Run({"list-zip", archive, "--test"});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list-zip", "--test", archive},
          std::vector<std::string>{"list-zip", "--test", "--", archive}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.code, after.code) << args[1];
        EXPECT_EQ(run.out, after.out) << args[1];
    }
    // check-zip takes --to with its value before "--". The summary counts all four entries and the
    // target folder gets created.
    const ToolRun checked = Run({"check-zip", "--to", (temp / "out").string(), "--", Archive()});
    EXPECT_NE(checked.out.find("entries 4"), std::string::npos) << checked.out << checked.err;
    EXPECT_TRUE(std::filesystem::exists(temp / "out"));
    EXPECT_EQ(Run({"check-zip", Archive(), "--to"}).code, 2); // a value is missing
}

// The test fails what the installer's extraction fails, as check-zip does.
TEST_F(ListZip, TestFailsWhatTheExtractionFails) {
    // A file name with data and the folder bit 0x10 fails decoding with native error 8, the same
    // error as a bad CRC.
    ZipEntryPlan folderWithData = ludrin::testing::MakeEntry("x.dll", "data");
    folderWithData.externalAttr = 0x10;
    // A zero-length stored folder entry, used to clash with a file named Ab that differs only in
    // case.
    ZipEntryPlan folder = ludrin::testing::MakeEntry("aB/", "", 0);
    folder.externalAttr = 0x10;
    struct Case {
        const char* what;
        std::vector<ZipEntryPlan> entries;
        std::string out; // in the listing
        std::string err;
    };
    // The last three cases decode fine (the listing says ok) and fail only by the Windows name
    // rules, reported on stderr. Every case still makes both list-zip --test and check-zip exit 1.
    const std::vector<Case> cases{
        {"a file entry with data and the folder bit",
         {folderWithData},
         "\tx.dll\tArchiver: Invalid size or check sum of file or unsupported compression "
         "format - Native error: 00008\n",
         "ludrin-pack: 1 of 1 entries failed\n"},
        {"a name outside the folder",
         {ludrin::testing::MakeEntry("../x.dll", "x")},
         "\t../x.dll\tok\n",
         "windows: ../x.dll: Windows cannot create this name"},
        {"a file where another entry needs a folder",
         {ludrin::testing::MakeEntry("Ab", "file"), ludrin::testing::MakeEntry("AB/z.dll", "z")},
         "\tAB/z.dll\tok\n",
         "windows: AB/z.dll: needs a folder where entry 0 (Ab) is a file"},
        {"a folder where another entry is a file",
         {folder, ludrin::testing::MakeEntry("Ab", "file")},
         "\tAb\tok\n",
         "windows: Ab: a folder on Windows, made for entry 0 (aB/)"},
    };
    for (const Case& c : cases) {
        ZipArchivePlan plan;
        plan.entries = c.entries;
        // Each case overwrites the same case.zip.
        WriteFile(temp / "case.zip", ludrin::testing::WriteZip(plan));
        const ToolRun list = Run({"list-zip", (temp / "case.zip").string(), "--test"});
        EXPECT_EQ(list.code, 1) << c.what;
        EXPECT_NE(list.out.find(c.out), std::string::npos) << c.what << "\n" << list.out;
        EXPECT_NE(list.err.find(c.err), std::string::npos) << c.what << "\n" << list.err;
        EXPECT_EQ(Run({"check-zip", (temp / "case.zip").string()}).code, 1) << c.what;
    }
}

TEST_F(ListZip, ArchivesThatDoNotOpen) {
    // 1000 bytes with no ZIP records are refused as an archive with native error 35. A missing
    // file instead gives native error 12.
    WriteFile(temp / "text.zip", std::string(1000, 't'));
    const std::string missing = (temp / "missing.zip").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string error;
    };
    // Exit code 1 means an archive failed to open and 2 a usage error. An unknown option is
    // reported as a wrong argument count, and no case prints anything to stdout.
    const std::vector<Case> cases{
        {{"list-zip", (temp / "text.zip").string()},
         1,
         "Invalid archive file. - Native error: 00035"},
        {{"list-zip", missing, "--test"},
         1,
         "Archiver: File \"" + missing + "\" not found - Native error: 00012"},
        {{"list-zip"}, 2, "wrong number of arguments for list-zip"},
        {{"list-zip", missing, "--verbose"}, 2, "wrong number of arguments for list-zip"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.code, c.code) << c.error;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace ludrin::zip
