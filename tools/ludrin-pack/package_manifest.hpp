#pragma once
// The three files of a multi-file package manifest (format 1.10.0) for the Windows package
// manager: the version, the default locale and the installer. Pure text: the command
// gathers the facts, this writes them.

#include <string>
#include <vector>

namespace ludrin::pack {

inline constexpr const char* kManifestVersion = "1.10.0";

// What the command line says.
struct ManifestRequest {
    std::string id;           // Publisher.Package
    std::string url;          // the publisher's and the package's home page
    std::string installerUrl; // where the installer is downloaded from
    std::string locale;
    std::string license;
    std::string description;
};

// What the installer says: its player's version strings and its own digest.
struct InstallerFacts {
    std::string version;   // the player's ProductVersion
    std::string publisher; // the player's CompanyName
    std::string sha256;    // of the installer file, 64 hexadecimal digits
};

struct ManifestFile {
    std::string name; // <id>.yaml, <id>.installer.yaml, <id>.locale.<locale>.yaml
    std::string text;
};

// Checks every field against the schema's rules first (std::runtime_error naming the field),
// then answers the three files.
std::vector<ManifestFile> PackageManifest(const ManifestRequest& request,
                                          const InstallerFacts& facts);

} // namespace ludrin::pack
