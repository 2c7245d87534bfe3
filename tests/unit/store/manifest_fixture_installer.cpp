// Writes a synthetic installer whose player carries the given company and product version,
// for the check of ludrin-pack's manifest against the package manager's schemas.
//   manifest_fixture_installer OUT COMPANY VERSION      (texts in UTF-8)

#include "platform/text/utf.hpp"
#include "platform/text/utf16.hpp"
#include "support/version_block_writer.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: manifest_fixture_installer OUT COMPANY VERSION\n";
        return 2;
    }
    const auto utf16 = [](const char* utf8) {
        return ludrin::text::WideToUtf16(ludrin::text::Utf8ToWide(utf8));
    };
    const auto installer = ludrin::testing::InstallerWithPlayer(ludrin::testing::VersionResource(
        {{{u"CompanyName", utf16(argv[2])}, {u"ProductVersion", utf16(argv[3])}}}));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(installer.data()),
              static_cast<std::streamsize>(installer.size()));
    return out ? 0 : 1;
}
