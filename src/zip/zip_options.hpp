#pragma once
// The option set of the archive component, with its defaults.

#include <cstdint>

namespace ludrin::zip {

// The attribute set that selects every entry: every attribute the reader knows (10431).
// The installer extracts with it; it is the default of every selection.
inline constexpr std::int32_t kDefaultSearchAttr = 0x28BF;

enum class TZipStorePathMode : std::uint8_t {
    spNoPath,
    spRelativePath,
    spFullPath,
    spFullPathWithDrive
};
enum class TZipFileShareMode : std::uint8_t {
    smShareCompat,
    smShareExclusive,
    smShareDenyWrite,
    smShareDenyRead,
    smShareDenyNone
};
enum class TZipOverwriteMode : std::uint8_t { omPrompt, omAlways, omNever, omIfNewer, omIfOlder };
enum class TZipSpanningMode : std::uint8_t { smNone, smSpanning, smSplitting };

struct TZipOptions {
    TZipStorePathMode StorePath = TZipStorePathMode::spRelativePath;
    bool Recurse = true;
    TZipFileShareMode ShareMode = TZipFileShareMode::smShareDenyNone;
    TZipOverwriteMode OverwriteMode = TZipOverwriteMode::omAlways;
    bool CreateDirs = true;
    bool ReplaceReadOnly = true;
    bool SetAttributes = true;
    std::int32_t SearchAttr = kDefaultSearchAttr;
    bool FlushBuffers = true;
    bool OEMFileNames = true;
};

} // namespace ludrin::zip
