#pragma once
// Archives whose names meet on Windows, or meet a part file, with the verdict a check of
// each must give: the same on every run, and what the installer's extraction on Windows
// comes to. Big entries stand between the two that meet, so that a check reading files as
// they are written would read the first before the second changes it.

#include "support/zip_writer.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace ludrin::testing {

enum class ClashVerdict {
    ok,       // every entry lands whole under its own name
    fails,    // Windows refuses or merges a name: the check fails, the installation does not
              // end with every entry in place
    asOnDisk, // the check fails exactly when an entry is not on disk with its content
};

struct ClashArchive {
    const char* name;
    std::vector<ZipEntryPlan> entries;
    ClashVerdict verdict;
};

std::vector<ClashArchive> NameClashArchives();

// Whether every file entry of `entries` is on disk below `base`, under its name (ASCII), with
// its content.
bool EveryEntryInPlace(const std::vector<ZipEntryPlan>& entries, const std::filesystem::path& base);

} // namespace ludrin::testing
