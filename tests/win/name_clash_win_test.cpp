// The installer's extraction under Wine, where names meet as on Windows, of the archives
// whose check-zip verdict the native tests hold: every entry ends on disk whole exactly when
// that verdict is ok, and the Windows check-zip (--pack) gives the same verdict. A failure is
// answered Abort, as without a user to ask.

#include "platform/text/utf.hpp"
#include "support/name_clash_archives.hpp"
#include "support/temp_dir.hpp"
#include "support/test_arguments.hpp"
#include "win/run_pack.hpp"
#include "zip/installer_reading.hpp"
#include "zip/zip_reader.hpp"

#include <windows.h>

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

using ludrin::testing::RunPack;

class NameClashWin : public ::testing::TestWithParam<ClashArchive> {};

TEST_P(NameClashWin, TheInstallerInstallsEveryEntryExactlyWhenTheCheckPasses) {
    const ClashArchive& c = GetParam();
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
    if (c.verdict != ClashVerdict::asOnDisk) {
        EXPECT_EQ(installed, c.verdict == ClashVerdict::ok) << ::testing::PrintToString(failures);
    }
    reader.CloseArchive();
    const std::wstring pack = ludrin::testing::Argument(L"pack");
    if (pack.empty()) {
        GTEST_SKIP() << "no --pack=ludrin-pack.exe given: the check's verdict is not compared";
    }
    const DWORD code =
        RunPack(pack, L"check-zip \"" + Wide(temp / "payload.zip") + L"\"", temp / "check.txt");
    EXPECT_EQ(code, installed ? 0u : 1u) << ludrin::testing::ReadFile(temp / "check.txt");
}

INSTANTIATE_TEST_SUITE_P(Archives, NameClashWin,
                         ::testing::ValuesIn(ludrin::testing::NameClashArchives()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ludrin::zip
