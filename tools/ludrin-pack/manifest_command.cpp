// manifest: the package manifest of a built installer. The package's version and publisher
// are those of the player it installs, read from the version resource of stored file 2, so
// that the manifest and what the base installation registers can never disagree.

#include "commands.hpp"
#include "hash/sha256.hpp"
#include "package_manifest.hpp"
#include "payload_input.hpp"
#include "payload_walk.hpp"
#include "pe_resources.hpp"
#include "store/payload_slots.hpp"
#include "stored_digest.hpp"
#include "version_resource.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace ludrin::pack {
namespace {

const std::string kPlayer = "the player (stored file " + std::to_string(store::kSlotPlayer) + ")";

std::vector<std::uint8_t> PlayerProgram(const PayloadInput& input) {
    if (!input.hasContainer) {
        throw std::runtime_error("the installer's form holds no stored files");
    }
    const auto view = WalkPayload(input);
    RequireAllSlots(view);
    const auto& record = view.records[store::kSlotPlayer];
    std::vector<std::uint8_t> player;
    try {
        ReadStoredPieces(record, view.compressed, [&player](std::span<const std::uint8_t> piece) {
            player.insert(player.end(), piece.begin(), piece.end());
        });
    } catch (const store::EStoreError& error) {
        RecordDamaged(input, store::kSlotPlayer, record, error);
    }
    return player;
}

InstallerFacts FactsOf(const PayloadInput& input) {
    const auto player = PlayerProgram(input);
    if (!LooksLikePeImage(player)) {
        throw std::runtime_error(kPlayer + " is not an executable");
    }
    std::optional<std::span<const std::uint8_t>> resource;
    InstallerFacts facts;
    try {
        resource = FindVersionResource(player);
        if (!resource) {
            throw std::runtime_error("it has no version resource");
        }
        const auto value = [&resource](const char* key) {
            auto text = VersionString(*resource, key);
            if (!text) {
                throw std::runtime_error(std::string("its version resource has no ") + key);
            }
            return std::move(*text);
        };
        facts.version = value("ProductVersion");
        facts.publisher = value("CompanyName");
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(kPlayer + ": " + error.what());
    }
    facts.sha256 = hash::ToHex(hash::Sha256Of(input.file->Bytes()));
    return facts;
}

// Each file goes to a part file first, and all are renamed once all are written: a failure
// leaves no manifest behind, nor a mix of an old and a new one.
void WriteAll(const std::filesystem::path& folder, const std::vector<ManifestFile>& files) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> parts;
    struct Cleanup {
        std::vector<std::filesystem::path>& parts;
        ~Cleanup() {
            std::error_code ignored;
            for (const auto& part : parts) {
                std::filesystem::remove(part, ignored);
            }
        }
    } cleanup{parts};
    for (const auto& file : files) {
        const auto part = folder / PathFromUtf8(file.name + ".part");
        parts.push_back(part);
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(file.text.data(), static_cast<std::streamsize>(file.text.size()));
        out.close();
        if (!out) {
            throw std::runtime_error("cannot write " + part.string());
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::filesystem::rename(parts[i], folder / PathFromUtf8(files[i].name));
    }
    parts.clear();
}

} // namespace

int Manifest(const std::string& installer, const ManifestRequest& request, const std::string& out,
             std::ostream& log) {
    // A form stream or a bare container holds a payload too, but no installer to download.
    const auto path = PathFromUtf8(installer);
    auto file = std::make_unique<MappedFile>(path);
    if (!LooksLikePeImage(file->Bytes())) {
        throw std::runtime_error(installer + ": not an installer executable (no MZ header)");
    }
    const auto input = LoadPayload(std::move(file), path);
    const InstallerFacts facts = FactsOf(input);
    const auto files = PackageManifest(request, facts);
    const auto folder = PathFromUtf8(out);
    WriteAll(folder, files);
    log << "package " << request.id << " version " << facts.version << "\n";
    for (const auto& file : files) {
        log << "wrote " << (folder / PathFromUtf8(file.name)).string() << "\n";
    }
    return kExitOk;
}

} // namespace ludrin::pack
