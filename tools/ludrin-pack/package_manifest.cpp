#include "package_manifest.hpp"

#include "app/outcome.hpp"
#include "manifest_fields.hpp"
#include "platform/text/utf.hpp"
#include "store/installed_product.hpp"
#include "yaml_scalar.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace ludrin::pack {
namespace {

// The installer's unattended exit codes that the package manager has a response for. Codes
// 1 (a failure with its reason in the log), 5 and 6 (only an uninstallation gives them) fit
// none and are left to its generic failure.
struct ReturnCode {
    int code;
    const char* response;
};
constexpr ReturnCode kReturnCodes[] = {
    // The package manager has checked the download's SHA-256: a payload that is still
    // damaged was published so, and only its publisher can replace it.
    {app::kExitDamagedInstaller, "contactSupport"},
    {app::kExitUsage, "invalidParameter"},
    // The player's programs are open and cannot be replaced.
    {app::kExitPlayerRunning, "packageInUse"},
};

std::string Utf8(const wchar_t* wide) {
    return text::WideToUtf8(wide);
}

// "# yaml-language-server" names the schema for editors; the package manager ignores it.
std::string Header(const char* schema) {
    return std::string("# Created by ludrin-pack manifest.\n# yaml-language-server: $schema="
                       "https://aka.ms/winget-manifest.") +
           schema + "." + kManifestVersion + ".schema.json\n\n";
}

// The lines every file of the manifest begins and ends with.
std::string Identity(const ManifestRequest& request, const InstallerFacts& facts) {
    return "PackageIdentifier: " + YamlQuoted(request.id) +
           "\nPackageVersion: " + YamlQuoted(facts.version) + "\n";
}
std::string Trailer(const char* type) {
    return std::string("ManifestType: ") + YamlQuoted(type) +
           "\nManifestVersion: " + YamlQuoted(kManifestVersion) + "\n";
}

std::string VersionManifest(const ManifestRequest& request, const InstallerFacts& facts) {
    return Header("version") + Identity(request, facts) +
           "DefaultLocale: " + YamlQuoted(request.locale) + "\n" + Trailer("version");
}

std::string LocaleManifest(const ManifestRequest& request, const InstallerFacts& facts) {
    std::ostringstream out;
    out << Header("defaultLocale") << Identity(request, facts)
        << "PackageLocale: " << YamlQuoted(request.locale) << '\n'
        << "Publisher: " << YamlQuoted(facts.publisher) << '\n'
        << "PublisherUrl: " << YamlQuoted(request.url) << '\n'
        << "PackageName: " << YamlQuoted(Utf8(store::kProductDisplayName)) << '\n'
        << "PackageUrl: " << YamlQuoted(request.url) << '\n'
        << "License: " << YamlQuoted(request.license) << '\n'
        << "ShortDescription: " << YamlQuoted(request.description) << '\n'
        << Trailer("defaultLocale");
    return out.str();
}

std::string InstallerManifest(const ManifestRequest& request, const InstallerFacts& facts) {
    const std::string quiet = Utf8(store::kQuietSwitch);
    std::string sha256 = facts.sha256;
    std::transform(sha256.begin(), sha256.end(), sha256.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::ostringstream out;
    out << Header("installer") << Identity(request, facts) << "InstallerType: " << YamlQuoted("exe")
        << '\n'
        << "Scope: " << YamlQuoted("user") << '\n'
        << "InstallModes:\n"
        << "  - " << YamlQuoted("silent") << '\n'
        << "  - " << YamlQuoted("silentWithProgress") << '\n'
        << "InstallerSwitches:\n"
        << "  Silent: " << YamlQuoted("/base " + quiet) << '\n'
        << "  SilentWithProgress: " << YamlQuoted("/base") << '\n'
        << "  Log: " << YamlQuoted("/log=\"<LOGPATH>\"") << '\n'
        << "  Upgrade: " << YamlQuoted("/upgrade") << '\n'
        << "UpgradeBehavior: " << YamlQuoted("install") << '\n'
        << "ExpectedReturnCodes:\n";
    for (const auto& [code, response] : kReturnCodes) {
        out << "  - InstallerReturnCode: " << code << '\n'
            << "    ReturnResponse: " << YamlQuoted(response) << '\n';
    }
    out << "Installers:\n"
        << "  - Architecture: " << YamlQuoted("x64") << '\n'
        << "    InstallerUrl: " << YamlQuoted(request.installerUrl) << '\n'
        << "    InstallerSha256: " << YamlQuoted(sha256) << '\n'
        << "    AppsAndFeaturesEntries:\n"
        << "      - DisplayName: " << YamlQuoted(Utf8(store::kProductDisplayName)) << '\n'
        << "        Publisher: " << YamlQuoted(facts.publisher) << '\n'
        << "        DisplayVersion: " << YamlQuoted(facts.version) << '\n'
        << "        ProductCode: " << YamlQuoted(Utf8(store::kProductCode)) << '\n'
        << Trailer("installer");
    return out.str();
}

void CheckFields(const ManifestRequest& request, const InstallerFacts& facts) {
    CheckPackageIdentifier(request.id);
    CheckUrl("--url", request.url);
    CheckUrl("--installer-url", request.installerUrl);
    CheckLocale(request.locale);
    CheckLength("--license", request.license, 3, 512);
    CheckLength("--description", request.description, 3, 256);
    CheckPackageVersion(facts.version);
    // The entry in the list of installed programs holds at most 256.
    CheckLength("the player's CompanyName", facts.publisher, 2, 256);
}

} // namespace

std::vector<ManifestFile> PackageManifest(const ManifestRequest& request,
                                          const InstallerFacts& facts) {
    CheckFields(request, facts);
    return {
        {request.id + ".yaml", VersionManifest(request, facts)},
        {request.id + ".installer.yaml", InstallerManifest(request, facts)},
        {request.id + ".locale." + request.locale + ".yaml", LocaleManifest(request, facts)},
    };
}

} // namespace ludrin::pack
