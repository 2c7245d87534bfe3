// ludrin-pack manifest, run as the real program on synthetic installers: the version and
// publisher come from the player's version strings, the digest from the installer file, and
// an installer it cannot describe is refused with its reason and nothing written.

#include "support/pe_image_writer.hpp"
#include "support/temp_dir.hpp"
#include "support/version_block_writer.hpp"
#include "unit/store/ludrin_pack_runner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace ludrin::store {
namespace {

using namespace test;
using ludrin::testing::ReadFile;
using ludrin::testing::WriteFile;
using ::testing::HasSubstr;

// The order matters: the refusal test below erases index 3 and the first entry and edits the last,
// which is ProductVersion.
const ludrin::testing::VersionTexts kPlayerStrings{
    {u"CompanyName", u"Suite Brenvoss"},
    {u"FileDescription", u"Ludrin"},
    {u"ProductName", u"Ludrin"},
    {u"ProductVersion", u"4.1.0.0"},
};

class LudrinPackManifest : public LudrinPack {
protected:
    // Six stored files by default. The refusal test passes five to get the "needs 6" error.
    void WriteInstaller(const std::string& name, const ludrin::testing::VersionTexts& strings,
                        std::size_t slots = 6) {
        WriteFile(P(name), AsString(ludrin::testing::InstallerWithPlayer(
                               ludrin::testing::VersionResource({strings}), slots)));
    }

    std::vector<std::string> Manifest(const std::string& installer, const std::string& id) {
        // Every output goes to the "out" folder, which Written inspects.
        return {"manifest", P(installer), "--id", id, "--url", "https://brenvoss.example/ludrin",
                "--out",    P("out")};
    }

    std::vector<std::string> Written() {
        std::vector<std::string> names;
        // A missing out folder counts as nothing written, which is how the refusals are checked.
        if (std::filesystem::exists(P("out"))) {
            for (const auto& entry : std::filesystem::directory_iterator(P("out"))) {
                names.push_back(entry.path().filename().string());
            }
        }
        // Sorted, because directory_iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LudrinPackManifest, DescribesThePlayerTheInstallerCarries) {
    WriteInstaller("InstallLudrin.exe", kPlayerStrings);
    const auto result = Run(Manifest("InstallLudrin.exe", "Brenvoss.Ludrin"));
    ASSERT_EQ(result.code, 0) << result.output;
    // With no --locale option the default locale file is the it-IT one.
    ASSERT_EQ(Written(), (std::vector<std::string>{"Brenvoss.Ludrin.installer.yaml",
                                                   "Brenvoss.Ludrin.locale.it-IT.yaml",
                                                   "Brenvoss.Ludrin.yaml"}));

    const std::string version = ReadFile(P("out/Brenvoss.Ludrin.yaml"));
    // Each expected line has a newline on both sides, so it must match a whole line, not a
    // fragment of a longer one.
    for (const char* line : {"\nPackageIdentifier: \"Brenvoss.Ludrin\"\n",
                             "\nPackageVersion: \"4.1.0.0\"\n", "\nDefaultLocale: \"it-IT\"\n",
                             "\nManifestType: \"version\"\n", "\nManifestVersion: \"1.10.0\"\n"}) {
        EXPECT_THAT(version, HasSubstr(line));
    }

    const std::string locale = ReadFile(P("out/Brenvoss.Ludrin.locale.it-IT.yaml"));
    for (const char* line :
         {"\nPackageVersion: \"4.1.0.0\"\n", "\nPackageLocale: \"it-IT\"\n",
          "\nPublisher: \"Suite Brenvoss\"\n", "\nPackageName: \"Ludrin\"\n",
          "\nLicense: \"Proprietaria\"\n", "\nShortDescription: \"Lettore multimediale Ludrin\"\n",
          "\nPublisherUrl: \"https://brenvoss.example/ludrin\"\n",
          "\nManifestType: \"defaultLocale\"\n"}) {
        EXPECT_THAT(locale, HasSubstr(line));
    }

    std::string sha256 = Sha256sum(P("InstallLudrin.exe"));
    // sha256sum prints lowercase hex, while the manifest is expected to hold the digest in
    // uppercase.
    std::transform(sha256.begin(), sha256.end(), sha256.begin(), ::toupper);
    const std::string installer = ReadFile(P("out/Brenvoss.Ludrin.installer.yaml"));
    // The leading spaces fix how deeply each key is nested in the installer manifest.
    for (const std::string& line : std::vector<std::string>{
             "\n    InstallerSha256: \"" + sha256 + "\"\n",
             std::string("\n    InstallerUrl: \"https://brenvoss.example/ludrin\"\n"),
             std::string("\n  Silent: \"/base /quiet\"\n"),
             std::string("\n  Log: \"/log=\\\"<LOGPATH>\\\"\"\n"),
             std::string(
                 "\n  - InstallerReturnCode: 3\n    ReturnResponse: \"invalidParameter\"\n"),
             std::string("\n  - InstallerReturnCode: 4\n    ReturnResponse: \"packageInUse\"\n"),
             std::string("\n        Publisher: \"Suite Brenvoss\"\n"),
             std::string("\n        DisplayVersion: \"4.1.0.0\"\n"),
             std::string("\n        ProductCode: \"Ludrin\"\n")}) {
        EXPECT_THAT(installer, HasSubstr(line));
    }
    EXPECT_THAT(installer, ::testing::Not(HasSubstr("InstallerReturnCode: 1\n")))
        << "a failure without a named cause stays generic";
}

TEST_F(LudrinPackManifest, TakesTheTextsOfItsOptionsAndReplacesAnOldManifest) {
    WriteInstaller("InstallLudrin.exe", kPlayerStrings);
    // The first run leaves an it-IT locale file in out, which the second run does not remove.
    ASSERT_EQ(Run(Manifest("InstallLudrin.exe", "Brenvoss.Ludrin")).code, 0);
    auto args = Manifest("InstallLudrin.exe", "Brenvoss.Ludrin");
    for (const char* option : {"--installer-url=https://cdn.example/InstallLudrin.exe",
                               "--locale=en-US", "--license=Commerciale: vedi \"EULA\"",
                               "--description=Lettore *multimediale* \xC3\xA8"}) {
        args.push_back(option);
    }
    const auto result = Run(args);
    ASSERT_EQ(result.code, 0) << result.output;
    EXPECT_THAT(ReadFile(P("out/Brenvoss.Ludrin.installer.yaml")),
                HasSubstr("InstallerUrl: \"https://cdn.example/InstallLudrin.exe\"\n"));
    const std::string locale = ReadFile(P("out/Brenvoss.Ludrin.locale.en-US.yaml"));
    // Quotes inside an option's text are backslash-escaped inside the YAML string.
    EXPECT_THAT(locale, HasSubstr("License: \"Commerciale: vedi \\\"EULA\\\"\"\n"));
    // UTF-8 and asterisks in the description pass through unchanged.
    EXPECT_THAT(locale, HasSubstr("ShortDescription: \"Lettore *multimediale* \xC3\xA8\"\n"));
    EXPECT_THAT(ReadFile(P("out/Brenvoss.Ludrin.yaml")), HasSubstr("DefaultLocale: \"en-US\"\n"));
    // Four files: the version and installer files, replaced in place, plus the it-IT locale file
    // from the first run and the new en-US one.
    EXPECT_EQ(Written().size(), 4u) << "the it-IT locale file of the first run stays";
}

struct Refusal {
    const char* name;
    std::vector<std::string> args; // "@name": a file in the test's folder
    int code;
    const char* message;
};

// The fixture's helpers plus one Refusal per instantiated case.
class LudrinPackManifestRefuses : public LudrinPackManifest,
                                  public ::testing::WithParamInterface<Refusal> {};

TEST_P(LudrinPackManifestRefuses, WithItsReasonAndWritesNothing) {
    // Every case shares the same set of inputs. Each case's arguments pick the one file it needs.
    WriteInstaller("good.exe", kPlayerStrings);
    WriteInstaller("five.exe", kPlayerStrings, 5);
    auto strings = kPlayerStrings;
    // Index 3 is ProductVersion, so this player has no product version.
    strings.erase(strings.begin() + 3);
    WriteInstaller("no-version.exe", strings);
    strings = kPlayerStrings;
    // The first entry is CompanyName.
    strings.erase(strings.begin());
    WriteInstaller("no-company.exe", strings);
    strings = kPlayerStrings;
    // The last entry is ProductVersion, given a value that cannot become a package version.
    strings.back().second = u"4.1/beta";
    WriteInstaller("slash-version.exe", strings);
    // An installer whose player carries no version resource at all.
    WriteFile(P("no-resource.exe"), AsString(ludrin::testing::InstallerWithPlayer(std::nullopt)));
    WriteFile(P("form.bin"), "TPF0 not an executable");
    // A valid executable whose only RCDATA resource has the wrong name.
    WriteFile(P("other.exe"), AsString(ludrin::testing::PeImageWithRcData(u"OTHER", Bytes(10))));
    // The product version's value longer than its block.
    auto damaged = ludrin::testing::VersionResource({kPlayerStrings});
    const std::u16string_view key = u"ProductVersion";
    // The key is searched for by its raw UTF-16 bytes, the form in which the resource stores it.
    // The byte four before the match is the one overwritten.
    const auto at = std::search(damaged.begin(), damaged.end(),
                                reinterpret_cast<const std::uint8_t*>(key.data()),
                                reinterpret_cast<const std::uint8_t*>(key.data() + key.size()));
    *(at - 4) = 0xFF;
    WriteFile(P("damaged.exe"), AsString(ludrin::testing::InstallerWithPlayer(damaged)));

    std::vector<std::string> args{"manifest"};
    for (const auto& arg : GetParam().args) {
        // An argument starting with "@" becomes a path in the test's temporary folder.
        args.push_back(arg.starts_with("@") ? P(arg.substr(1)) : arg);
    }
    const auto result = Run(args);
    EXPECT_EQ(result.code, GetParam().code) << result.output;
    EXPECT_THAT(result.output, HasSubstr(GetParam().message));
    // Every refusal must leave no out folder behind.
    EXPECT_EQ(Written(), std::vector<std::string>{}) << result.output;
}

std::vector<std::string> Line(const char* installer, const char* id = "Brenvoss.Ludrin") {
    // The output folder is also given as "@out", so it lands in the test's temporary folder.
    return {installer, "--id", id, "--url", "https://brenvoss.example", "--out", "@out"};
}

// Missing options and arguments exit with 2, while inputs the tool cannot describe exit with 1. In
// id_part_too_long the second part has 33 characters, one over the limit. Each case is named by
// its name field.
INSTANTIATE_TEST_SUITE_P(
    BadInstallers, LudrinPackManifestRefuses,
    ::testing::Values(
        Refusal{"not_an_executable", Line("@form.bin"), 1, "not an installer executable"},
        Refusal{"missing_file", Line("@nothing.exe"), 1, "cannot open"},
        Refusal{"no_form", Line("@other.exe"), 1, "no RCDATA resource TFORMMAIN"},
        Refusal{"five_files", Line("@five.exe"), 1, "needs 6 stored files, this payload has 5"},
        Refusal{"player_without_version_resource", Line("@no-resource.exe"), 1,
                "the player (stored file 2): it has no version resource"},
        Refusal{"player_without_product_version", Line("@no-version.exe"), 1,
                "version resource has no ProductVersion"},
        Refusal{"player_without_company", Line("@no-company.exe"), 1,
                "version resource has no CompanyName"},
        Refusal{"player_version_damaged", Line("@damaged.exe"), 1,
                "the player (stored file 2): damaged version resource"},
        Refusal{"version_no_package_version", Line("@slash-version.exe"), 1,
                "ProductVersion \"4.1/beta\""},
        Refusal{"id_one_part", Line("@good.exe", "Ludrin"), 1, "package identifier \"Ludrin\""},
        Refusal{"id_with_space", Line("@good.exe", "Suite Brenvoss.Ludrin"), 1, "white space"},
        Refusal{"id_part_too_long", Line("@good.exe", "Brenvoss.LudrinLudrinLudrinLudrinLudrinLud"),
                1, "longer than 32"},
        Refusal{"url_not_http",
                {"@good.exe", "--id", "A.B", "--url", "ftp://x", "--out", "@out"},
                1,
                "--url \"ftp://x\""},
        Refusal{"locale_not_a_tag",
                {"@good.exe", "--id", "A.B", "--url", "https://x", "--out", "@out", "--locale",
                 "it_IT"},
                1,
                "--locale"},
        Refusal{"without_id", {"@good.exe", "--url", "https://x", "--out", "@out"}, 2, "--id"},
        Refusal{"without_url", {"@good.exe", "--id", "A.B", "--out", "@out"}, 2, "--url"},
        Refusal{"without_out", {"@good.exe", "--id", "A.B", "--url", "https://x"}, 2, "--out"},
        Refusal{"without_installer",
                {"--id", "A.B", "--url", "https://x", "--out", "@out"},
                2,
                "exactly one installer"},
        Refusal{"option_without_value", {"@good.exe", "--id"}, 2, "--id needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ludrin::store
