// Entry selection: FindFirst / FindNext by a mask, an attribute set and an exclusion mask,
// or by the FileMasks and ExclusionMasks lists.

#include "platform/fs/path_separator.hpp"
#include "platform/text/ascii_case.hpp"
#include "zip/zip_error.hpp"
#include "zip/zip_mask.hpp"
#include "zip/zip_reader.hpp"
#include "zip/zip_target_path.hpp"

#include <algorithm>

namespace ludrin::zip {
namespace {

// The attribute bits that selection tests; read-only and archive select nothing.
constexpr std::uint32_t kTestedAttributes =
    kAttrHidden | kAttrSystem | kAttrVolumeLabel | kAttrDirectory;

// Drops at most one trailing '\' or '/', so a folder entry stored as "docs/sub/" is tested and
// reported as "docs/sub", whose folder is "docs/".
std::wstring WithoutTrailingSeparator(std::wstring name) {
    if (!name.empty() && (name.back() == L'\\' || name.back() == L'/')) {
        name.pop_back();
    }
    return name;
}

// The folder part of a name, up to and including its last separator, and the rest.
std::wstring_view FolderOf(std::wstring_view name) {
    return fs::FolderPart(name, fs::IsWindowsSeparator);
}

std::wstring_view NameOf(std::wstring_view name) {
    return fs::NamePart(name, fs::IsWindowsSeparator);
}

// "C:" or "\\server\share" at the start of a mask, as a drive.
std::size_t DriveLength(std::wstring_view mask) {
    // Answers how many leading characters of the mask are a drive: 2 for an ASCII letter and a
    // colon, such as "C:".
    if (mask.size() >= 2 && mask[1] == L':' &&
        ((mask[0] >= L'A' && mask[0] <= L'Z') || (mask[0] >= L'a' && mask[0] <= L'z'))) {
        return 2;
    }
    const auto isSeparator = [](wchar_t c) {
        return c == L'\\' || c == L'/';
    };
    // A UNC prefix covers the server, its separator and the share, but not the separator after it:
    // for "\\srv\share\a.txt" the scan stops at index 11 and "\a.txt" remains. A bare "\\srv"
    // counts whole.
    if (mask.size() >= 2 && isSeparator(mask[0]) && isSeparator(mask[1])) {
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < mask.size(); ++part) {
            while (at < mask.size() && !isSeparator(mask[at])) {
                ++at;
            }
            if (part == 0 && at < mask.size()) {
                ++at;
            }
        }
        return at;
    }
    return 0;
}

// CFindMask is a fixed array read up to its first null; FindFirst zeroes the record and copies at
// most size - 1 characters, so a terminator is always there.
std::wstring MaskText(const TInternalSearchRec& search) {
    return std::wstring(search.CFindMask.data());
}

} // namespace

bool TZipBaseArchiver::FindFirst(const std::wstring& fileMask, TZipArchiveItem& item,
                                 const std::wstring& exclusionMask, std::int32_t searchAttr) {
    if (!FActive) {
        throw EZipException(native::kArchiveNotOpen, Name);
    }
    std::wstring mask = fileMask;
    // Unless the store mode keeps drives, the mask's drive or UNC share is cut off before
    // matching; separators then become '/'.
    if (Options.StorePath != TZipStorePathMode::spFullPathWithDrive) {
        mask.erase(0, DriveLength(mask));
    }
    std::replace(mask.begin(), mask.end(), L'\\', L'/');
    TInternalSearchRec& search = item.Handle;
    // The whole record is reset so an earlier search's ItemNo, UseProperties or mask text cannot
    // carry over, and the array is zero before the copy.
    search = TInternalSearchRec{};
    const std::size_t length = std::min(mask.size(), search.CFindMask.size() - 1);
    std::copy_n(mask.begin(), length, search.CFindMask.begin());
    search.ExclusionMask = exclusionMask;
    search.UseProperties = false;
    search.FWildCards = MaskText(search).find_first_of(L"*?") != std::wstring::npos;
    search.FFindAttr = searchAttr;
    search.ItemNo = 0;
    return InternalFind(item);
}

// The property form leaves CFindMask empty; FWildCards and UseProperties keep it off the
// plain-name lookup and the folder restriction.
bool TZipBaseArchiver::FindFirst(TZipArchiveItem& item) {
    if (!FActive) {
        throw EZipException(native::kArchiveNotOpen, Name);
    }
    TInternalSearchRec& search = item.Handle;
    search = TInternalSearchRec{};
    search.UseProperties = true;
    search.FWildCards = true;
    search.FFindAttr = Options.SearchAttr;
    return InternalFind(item);
}

bool TZipBaseArchiver::FindNext(TZipArchiveItem& item) {
    if (!FActive) {
        throw EZipException(native::kArchiveNotOpen, Name);
    }
    // The scan resumes one past the entry last reported, because InternalFind stores each match's
    // index in ItemNo.
    ++item.Handle.ItemNo;
    return InternalFind(item);
}

bool TZipBaseArchiver::InternalFind(TZipArchiveItem& item) {
    TInternalSearchRec& search = item.Handle;
    const TZipDirArray& dir = FDMHandle->CDir;
    if (search.ItemNo < 0) {
        search.ItemNo = 0;
    }
    const auto start = static_cast<std::size_t>(search.ItemNo);
    if (!search.FWildCards && !Options.Recurse && !search.UseProperties) {
        // A plain name: the hashed index, no attribute test.
        const std::int64_t found = dir.FileExists(MaskText(search));
        // A name found before the start is a miss: after a plain FindFirst found entry 4, FindNext
        // starts at 5 and answers false, so a plain name is reported once.
        if (found < 0 || static_cast<std::size_t>(found) < start) {
            return false;
        }
        search.ItemNo = static_cast<std::int32_t>(found);
        FillSearchItem(static_cast<std::size_t>(found), item);
        return true;
    }
    const std::wstring maskFolder = std::wstring(FolderOf(WithBackslashes(MaskText(search))));
    for (std::size_t index = start; index < dir.Count(); ++index) {
        const TDirItem& entry = dir[index];
        if (!Options.Recurse && !search.UseProperties) {
            const std::wstring name = WithoutTrailingSeparator(WithBackslashes(entry.Name));
            if (!text::EqualsAsciiNoCase(FolderOf(name), maskFolder)) {
                continue;
            }
        }
        // An entry passes when each hidden, system, volume-label or directory bit it carries is
        // also in the search set: a hidden entry (0x02) is refused by a set without 0x02, while an
        // entry with none of these bits passes any set.
        const auto attributes = static_cast<std::uint32_t>(search.FFindAttr);
        if (IsItemMatches(index, search) &&
            (entry.CentralDir.externalAttr & kTestedAttributes & ~attributes) == 0) {
            search.ItemNo = static_cast<std::int32_t>(index);
            FillSearchItem(index, item);
            return true;
        }
    }
    return false;
}

// Property form: the first FileMasks entry that matches decides, then any matching ExclusionMasks
// entry rejects; empty FileMasks select nothing.
bool TZipBaseArchiver::IsItemMatches(std::size_t index, const TInternalSearchRec& search) const {
    const std::wstring& stored = FDMHandle->CDir[index].Name;
    if (search.UseProperties) {
        const std::wstring name = WithBackslashes(stored);
        for (const std::wstring& mask : FileMasks) {
            if (IsInternalFileMatchMask(name, mask)) {
                return std::none_of(ExclusionMasks.begin(), ExclusionMasks.end(),
                                    [&](const std::wstring& exclusion) {
                                        return IsInternalFileMatchMask(name, exclusion);
                                    });
            }
        }
        return false;
    }
    // Mask form: the mask may match the whole stored name or only its last part, so "a.txt" finds
    // "docs/a.txt"; the exclusion mask is tested against the whole name only, and an empty one
    // excludes nothing.
    const std::wstring name = WithoutTrailingSeparator(stored);
    const std::wstring mask = MaskText(search);
    const bool match = IsInternalFileMatchMask(name, mask) ||
                       IsInternalFileMatchMask(NameOf(WithBackslashes(name)), mask);
    return match && !IsInternalFileMatchMask(name, search.ExclusionMask);
}

void TZipBaseArchiver::FillSearchItem(std::size_t index, TZipArchiveItem& item) const {
    const TDirItem& entry = FDMHandle->CDir[index];
    const std::wstring name = WithoutTrailingSeparator(WithBackslashes(entry.Name));
    item.StoredPath = std::wstring(FolderOf(name));
    item.FileName = std::wstring(NameOf(name));
    item.CompressedSize = static_cast<std::int64_t>(entry.CompressedSize());
    item.UncompressedSize = static_cast<std::int64_t>(entry.UncompressedSize());
    // An empty entry reports 100; otherwise the saved share of the original size, so 30 of 100
    // bytes gives 70 and 120 of 100 gives -20, clamped to 0.
    if (item.UncompressedSize == 0) {
        item.CompressionRate = 100;
    } else {
        const double rate = (1.0 - static_cast<double>(item.CompressedSize) /
                                       static_cast<double>(item.UncompressedSize)) *
                            100;
        item.CompressionRate = rate < 0 ? 0 : rate;
    }
    item.Encrypted = entry.Encrypted();
    item.LastModFileDate = entry.CentralDir.lastModDate;
    item.LastModFileTime = entry.CentralDir.lastModTime;
    item.CRC = static_cast<std::int32_t>(entry.CentralDir.crc32);
    item.ExternalFileAttributes = entry.CentralDir.externalAttr;
    item.Comment = entry.Comment;
}

} // namespace ludrin::zip
