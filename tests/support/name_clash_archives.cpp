/*
 * Builds zip archives that each hold two entries whose names meet on Windows (by case, by a `.`
 * component, as file against folder, or as a name against its `.ludrin-part` file), with three
 * filler entries between them, and checks whether every file entry of an extracted archive lies on
 * disk whole. The filler is built by `Apart`; `Holds` does the per-file comparison for
 * `EveryEntryInPlace`.
 */
#include "support/name_clash_archives.hpp"

#include <fstream>

namespace ludrin::testing {
namespace {

// 1 << 20 is 1,048,576 bytes per big entry.
constexpr std::size_t kBig = 1 << 20; // wakes a reader of written files at once

ZipEntryPlan Folder(const std::string& name) {
    ZipEntryPlan entry = MakeEntry(name, "", 0);
    // 0x10 is the MS-DOS directory attribute in the low byte of the external attributes;
    // `EveryEntryInPlace` skips entries carrying exactly this value.
    entry.externalAttr = 0x10;
    return entry;
}

// `first`, a few big entries that take a while to decode, then `second`.
std::vector<ZipEntryPlan> Apart(ZipEntryPlan first, ZipEntryPlan second) {
    std::vector<ZipEntryPlan> entries{std::move(first)};
    // Three fillers, `fill/f0` to `fill/f2`, with text seeds 10 to 12, sit in their own folder so
    // they never meet the two names being tested.
    for (std::uint32_t i = 0; i < 3; ++i) {
        entries.push_back(MakeEntry("fill/f" + std::to_string(i), TextBytes(kBig, 10 + i)));
    }
    entries.push_back(std::move(second));
    return entries;
}

// Compared by size first and read in one piece: entries of a megabyte are read many times.
bool Holds(const std::filesystem::path& path, const std::string& data) {
    // The error_code overloads turn a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) != data.size()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string content(data.size(), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A short read leaves gcount below the size, so a file shrunk after the size check still
    // fails.
    return in.gcount() == static_cast<std::streamsize>(content.size()) && content == data;
}

} // namespace

bool EveryEntryInPlace(const std::vector<ZipEntryPlan>& entries,
                       const std::filesystem::path& base) {
    for (const ZipEntryPlan& entry : entries) {
        // Only file entries are compared; a folder entry proves nothing about content.
        if (entry.externalAttr != 0x10 && !Holds(base / entry.name, entry.data)) {
            return false;
        }
    }
    return true;
}

std::vector<ClashArchive> NameClashArchives() {
    // Seed 1 keeps the first entry's content different from every filler's.
    const std::string big = TextBytes(kBig, 1);
    return {
        {"no_clash", Apart(MakeEntry("brvdll/w.dll", big), MakeEntry("brvdll/v.dll", "v")),
         ClashVerdict::ok},
        {"a_later_entry_s_part_name",
         Apart(MakeEntry("d/x.dll.ludrin-part", big), MakeEntry("d/x.dll", "x")),
         ClashVerdict::asOnDisk},
        {"dot_component_second",
         Apart(MakeEntry("brvdll/w.dll", big), MakeEntry("brvdll/./w.dll", "second")),
         ClashVerdict::fails},
        {"dot_component_first",
         Apart(MakeEntry("brvdll/./w.dll", big), MakeEntry("brvdll/w.dll", "second")),
         ClashVerdict::fails},
        {"file_then_folder", Apart(MakeEntry("Ab", big), Folder("aB/")), ClashVerdict::fails},
        {"folder_then_file", Apart(Folder("aB/"), MakeEntry("Ab", big)), ClashVerdict::fails},
        {"file_then_implied_folder", Apart(MakeEntry("Ab", big), MakeEntry("AB/z.dll", "z")),
         ClashVerdict::fails},
        {"implied_folder_then_file", Apart(MakeEntry("AB/z.dll", "z"), MakeEntry("Ab", big)),
         ClashVerdict::fails},
    };
}

} // namespace ludrin::testing
