// The installer's extraction under Wine, where names meet as on Windows, of the archives
// whose check-zip verdict the native tests hold: every entry ends on disk whole exactly when
// that verdict is ok. A failure is answered Abort, as without a user to ask.

#include "platform/text/utf.hpp"
#include "support/name_clash_archives.hpp"
#include "support/temp_dir.hpp"
#include "zip/installer_reading.hpp"
#include "zip/zip_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ludrin::zip {
namespace {

using ludrin::testing::ClashArchive;
using ludrin::testing::ClashVerdict;
using ludrin::testing::TempDir;
using ludrin::testing::Wide;
using ludrin::testing::ZipArchivePlan;

class NameClashWin : public ::testing::TestWithParam<ClashArchive> {};

TEST_P(NameClashWin, TheInstallerInstallsEveryEntryExactlyWhenTheCheckPasses) {
    const ClashArchive& c = GetParam();
    if (c.verdict == ClashVerdict::asOnDisk) {
        GTEST_SKIP() << "the check's verdict follows the files on disk (native CheckZipVerdict)";
    }
    TempDir temp;
    ZipArchivePlan plan;
    plan.entries = c.entries;
    ludrin::testing::WriteFile(temp / "payload.zip", ludrin::testing::WriteZip(plan));
    TZipReader reader;
    OpenAsInstaller(reader, Wide(temp / "payload.zip"));
    reader.BaseDir = Wide(temp / "base");
    std::vector<std::int32_t> failures;
    reader.OnProcessFileFailure =
        [&failures](TZipBaseArchiver&, const std::wstring&, TZipProcessOperation,
                    std::int32_t native, std::int32_t, const std::wstring&, TZipAction& action) {
            failures.push_back(native);
            action = TZipAction::fxaAbort;
        };
    ExtractAsInstaller(reader);
    const bool installed = reader.LastBatch().Complete() &&
                           ludrin::testing::EveryEntryInPlace(c.entries, temp / "base");
    EXPECT_EQ(installed, c.verdict == ClashVerdict::ok) << ::testing::PrintToString(failures);
}

INSTANTIATE_TEST_SUITE_P(Archives, NameClashWin,
                         ::testing::ValuesIn(ludrin::testing::NameClashArchives()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ludrin::zip
