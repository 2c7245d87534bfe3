// Part files against what may already sit at their names: entries of the same archive named
// like a part, links and hard links planted there, parts left by an earlier run. Whatever is
// there, nothing outside the base folder is written or deleted, and every entry counted as
// extracted is on disk with its content and the entry's attributes.

#include "platform/fs/fs.hpp"
#include "platform/fs/part_file.hpp"
#include "unit/zip/extract_test_util.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::MakeEntry;
using ludrin::testing::ReadFile;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;
using ludrin::testing::ZipEntryPlan;
namespace stdfs = std::filesystem;

constexpr std::uint32_t kInstallerAttr = 10431;
const std::string kLong(200, 'n');

// The name the part file of `name` (below the base folder) gets first.
std::string PartOf(const std::string& name) {
    return stdfs::path(fs::PartFileName(Wide(stdfs::path("/b") / name))).filename().string();
}

struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries; // name, content, in order
    // Puts something at a part name before the run; `outside` is a file beside the base.
    std::function<void(const stdfs::path& base, const stdfs::path& outside)> plant;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"an entry named as the next one's part",
         {{"d/x.dll.ludrin-part", "first entry"}, {"d/x.dll", "second entry"}},
         nullptr},
        {"an entry named as the next one's part, in other case",
         {{"d/X.DLL.LUDRIN-PART", "first entry"}, {"d/x.dll", "second entry"}},
         nullptr},
        {"an entry named as the shortened part of a long name",
         {{"d/" + PartOf(kLong + ".dll"), "first entry"}, {"d/" + kLong + ".dll", "second"}},
         nullptr},
        {"a symbolic link at the part name",
         {{"d/x.dll", "new"}},
         [](const stdfs::path& base, const stdfs::path& outside) {
             stdfs::create_symlink(outside, base / "d/x.dll.ludrin-part");
         }},
        {"a dangling symbolic link at the part name",
         {{"d/x.dll", "new"}},
         [](const stdfs::path& base, const stdfs::path& outside) {
             stdfs::create_symlink(outside.parent_path() / "absent.txt",
                                   base / "d/x.dll.ludrin-part");
         }},
        {"a hard link at the part name",
         {{"d/x.dll", "new"}},
         [](const stdfs::path& base, const stdfs::path& outside) {
             stdfs::create_hard_link(outside, base / "d/x.dll.ludrin-part");
         }},
        {"a read-only part left by an earlier run",
         {{"d/x.dll", "new"}},
         [](const stdfs::path& base, const stdfs::path&) {
             WriteFile(base / "d/x.dll.ludrin-part", "a part left by a killed run");
             ::chmod((base / "d/x.dll.ludrin-part").c_str(), 0444);
         }},
        {"a folder at the part name",
         {{"d/x.dll", "new"}},
         [](const stdfs::path& base, const stdfs::path&) {
             stdfs::create_directories(base / "d/x.dll.ludrin-part");
         }},
    };
    return cases;
}

TEST(PartNameTest, NothingAtAPartNameLosesAnEntryOrReachesOutside) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ExtractFixture fixture;
        RecordingArchiver reader;
        std::vector<ZipEntryPlan> entries;
        for (const auto& [name, content] : c.entries) {
            entries.push_back(MakeEntry(name, content));
        }
        fixture.Open(reader, Entries(entries));
        stdfs::create_directories(fixture.base() / "d");
        const stdfs::path outside = fixture.temp / "outside.txt";
        WriteFile(outside, "not the installer's");
        if (c.plant) {
            c.plant(fixture.base(), outside);
        }
        reader.ExtractFiles(L"*.*", kInstallerAttr);

        EXPECT_EQ(reader.LastBatch().extracted, c.entries.size());
        EXPECT_TRUE(reader.messages.empty()) << reader.messages.front();
        for (const auto& [name, content] : c.entries) {
            const stdfs::path file = fixture.base() / name;
            EXPECT_FALSE(stdfs::is_symlink(file)) << name;
            EXPECT_EQ(ReadFile(file), content) << name;
            EXPECT_EQ(fs::GetAttributes(Wide(file)).value_or(0) & 0x1, 0u) << name;
        }
        EXPECT_EQ(ReadFile(outside), "not the installer's");
        EXPECT_FALSE(stdfs::exists(fixture.temp / "absent.txt"));
    }
}

// A run that stops before the move keeps the old file with its bits: they go only with it.
TEST(PartNameTest, AReplacementThatDoesNotHappenKeepsTheReadOnlyBit) {
    const struct {
        const char* what;
        ZipEntryPlan entry;
        std::size_t cancelAtEvent;
    } cases[] = {
        {"a corrupt entry",
         [] {
             ZipEntryPlan entry = MakeEntry("t.bin", std::string(5000, 'c'));
             entry.crc = 0xDEADBEEF;
             return entry;
         }(),
         static_cast<std::size_t>(-1)},
        {"a cancel during the decode", MakeEntry("t.bin", std::string(300000, 'c'), 0), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExtractFixture fixture;
        RecordingArchiver reader;
        fixture.Open(reader, Entries({c.entry}));
        WriteFile(fixture.base() / "t.bin", "the old file");
        ASSERT_TRUE(fs::SetAttributes(Wide(fixture.base() / "t.bin"), 0x1));
        reader.cancelAtEvent = c.cancelAtEvent;
        reader.ExtractFiles(L"*.*", kInstallerAttr);
        EXPECT_FALSE(reader.LastBatch().Complete());
        EXPECT_EQ(ReadFile(fixture.base() / "t.bin"), "the old file");
        EXPECT_EQ(fs::GetAttributes(Wide(fixture.base() / "t.bin")).value_or(0) & 0x1, 0x1u);
        fs::SetAttributes(Wide(fixture.base() / "t.bin"), 0);
    }
}

} // namespace
} // namespace ludrin::zip
