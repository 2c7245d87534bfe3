// ludrin-pack check-zip's verdict, run as the real program many times: it is a function of
// the archive alone, whatever the timing of its two threads, and it fails what would not
// install whole on Windows and every archive whose directory had to be rebuilt.

#include "support/name_clash_archives.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_writer.hpp"
#include "unit/zip/zip_peer_util.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::ClashArchive;
using ludrin::testing::ClashVerdict;
using ludrin::testing::Le16;
using ludrin::testing::MakeEntry;
using ludrin::testing::TempDir;
using ludrin::testing::TextBytes;
using ludrin::testing::WriteFile;
using ludrin::testing::WriteZip;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

constexpr int kRuns = 20;

// Runs check-zip `kRuns` times, each into a fresh folder: every run must print and answer
// the same. `inspect` sees each run's folder before it goes.
ToolRun CheckRepeatedly(const std::filesystem::path& archive, const std::filesystem::path& scratch,
                        const std::function<void(const std::filesystem::path&)>& inspect) {
    ToolRun first{};
    for (int run = 0; run < kRuns; ++run) {
        const std::filesystem::path out = scratch / ("out" + std::to_string(run));
        const ToolRun check =
            RunPack({"check-zip", archive.string(), "--to", out.string()}, scratch);
        if (run == 0) {
            first = check;
        } else {
            EXPECT_EQ(check.code, first.code) << "run " << run;
            EXPECT_EQ(check.out, first.out) << "run " << run;
        }
        if (inspect) {
            inspect(out);
        }
        std::filesystem::remove_all(out);
    }
    return first;
}

class CheckZipVerdict : public ::testing::TestWithParam<ClashArchive> {};

TEST_P(CheckZipVerdict, IsTheSameOnEveryRunAndWhatWindowsWouldInstall) {
    const ClashArchive& c = GetParam();
    TempDir temp;
    ZipArchivePlan plan;
    plan.entries = c.entries;
    WriteFile(temp / "payload.zip", WriteZip(plan));
    int inPlaceRuns = 0;
    const ToolRun run =
        CheckRepeatedly(temp / "payload.zip", temp.Path(), [&](const std::filesystem::path& out) {
            inPlaceRuns += ludrin::testing::EveryEntryInPlace(c.entries, out);
        });
    switch (c.verdict) {
    case ClashVerdict::ok:
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        break;
    case ClashVerdict::fails:
        EXPECT_EQ(run.code, 1) << run.out;
        EXPECT_NE(run.out.find("\nwindows: "), std::string::npos) << run.out;
        break;
    case ClashVerdict::asOnDisk:
        ASSERT_TRUE(inPlaceRuns == 0 || inPlaceRuns == kRuns) << inPlaceRuns;
        EXPECT_EQ(run.code, inPlaceRuns == kRuns ? 0 : 1) << run.out;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, CheckZipVerdict,
                         ::testing::ValuesIn(ludrin::testing::NameClashArchives()),
                         [](const auto& info) { return std::string(info.param.name); });

// Three entries; the end record at the end of `bytes`, without a comment unless given.
std::string ThreeEntries(const std::string& comment = "") {
    ZipArchivePlan plan;
    ZipEntryPlan folder = MakeEntry("brvdll/", "", 0);
    folder.externalAttr = 0x10;
    plan.entries = {folder, MakeEntry("brvdll/a.dll", TextBytes(3000, 1)),
                    MakeEntry("brvdll/b.dll", TextBytes(200, 2), 0)};
    plan.comment = comment;
    return WriteZip(plan);
}

std::string WithCount(std::string bytes, std::size_t endRecord, std::uint16_t count) {
    bytes.replace(endRecord + 8, 4, Le16(count) + Le16(count));
    return bytes;
}

// An entry hidden in the end record's comment, counted by an end record one too high: only
// a rebuild from local headers finds it.
std::string Phantom() {
    ZipArchivePlan hidden;
    hidden.entries = {MakeEntry("brvdll/phantom.dll", "phantom", 0)};
    const std::string alone = WriteZip(hidden);
    const std::string comment = alone.substr(0, alone.find("PK\x01\x02"));
    const std::string bytes = ThreeEntries(comment);
    return WithCount(bytes, bytes.size() - comment.size() - 22, 4);
}

struct RebuiltCase {
    const char* name;
    std::string bytes;
    std::string why;
};

std::vector<RebuiltCase> RebuiltCases() {
    const std::string whole = ThreeEntries();
    const std::size_t end = whole.size() - 22;
    std::string noSignature = whole;
    noSignature[whole.find("PK\x01\x02", whole.find("PK\x01\x02") + 4) + 3] = 'X';
    return {
        {"two_of_three_counted", WithCount(whole, end, 2), "the end record counts 2 entries"},
        {"none_of_three_counted", WithCount(whole, end, 0), "the end record counts 0 entries"},
        {"a_header_without_its_signature", noSignature, "central header 1 has no signature"},
        {"an_entry_hidden_in_the_comment", Phantom(), "the end record counts 4 entries"},
        {"no_end_record", whole.substr(0, end), "no end record"},
    };
}

class RebuiltDirectory : public ::testing::TestWithParam<RebuiltCase> {};

// The rebuild stays the reader's answer to damage, but no check passes such an archive.
TEST_P(RebuiltDirectory, FailsBothChecksNamingWhy) {
    const RebuiltCase& c = GetParam();
    TempDir temp;
    WriteFile(temp / "payload.zip", c.bytes);
    const std::string rebuilt = "directory rebuilt from the local headers: " + c.why;
    const ToolRun check = CheckRepeatedly(temp / "payload.zip", temp.Path(), nullptr);
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("\n" + rebuilt), std::string::npos) << check.out;
    const ToolRun list =
        RunPack({"list-zip", (temp / "payload.zip").string(), "--test"}, temp.Path());
    EXPECT_EQ(list.code, 1);
    EXPECT_NE(list.err.find("ludrin-pack: " + rebuilt), std::string::npos) << list.err;
    // Listing alone still lists what the installer would install.
    EXPECT_EQ(RunPack({"list-zip", (temp / "payload.zip").string()}, temp.Path()).code, 0);
}

INSTANTIATE_TEST_SUITE_P(Archives, RebuiltDirectory, ::testing::ValuesIn(RebuiltCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ludrin::zip
