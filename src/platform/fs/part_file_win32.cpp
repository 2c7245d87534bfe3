#include "platform/fs/part_file.hpp"
#include "platform/fs/path_separator.hpp"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace ludrin::fs {
namespace {

constexpr std::size_t kShortPathLimit = 248; // below this every call takes a plain path
constexpr std::wstring_view kLongPrefix = L"\\\\?\\";

// The path as Windows takes it past MAX_PATH: a part name may be longer than its target's,
// and a target that fits must never fail because of its part.
std::wstring Long(const std::wstring& path) {
    if (path.size() < kShortPathLimit || path.starts_with(kLongPrefix) ||
        path.starts_with(L"\\\\.\\")) {
        return path;
    }
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size == 0 ? 0 : GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    if (full.starts_with(L"\\\\")) {
        return std::wstring(kLongPrefix) + L"UNC\\" + full.substr(2);
    }
    return std::wstring(kLongPrefix) + full;
}

// Where an open file or folder really is: under Wine a Unix link looks like the file it
// leads to, and only this tells them apart.
std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), MAX_PATH, 0);
    if (length >= MAX_PATH) {
        path.resize(length);
        length = GetFinalPathNameByHandleW(handle, path.data(), length, 0);
    }
    path.resize(length < path.size() ? length : 0);
    return path;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Whether the open file lies in the part's own folder under the part's name, not elsewhere
// behind a link.
bool IsInItsFolder(HANDLE file, const std::wstring& part) {
    const std::wstring folderPath = Long(std::wstring(FolderPart(part)));
    const HANDLE folder =
        CreateFileW(folderPath.empty() ? L"." : folderPath.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::wstring expected =
        WithTrailingSeparator(FinalPath(folder)) + std::wstring(NamePart(part));
    CloseHandle(folder);
    return SameName(FinalPath(file), expected);
}

// Gives the open file the name `path`, replacing a file there only when asked. Through the
// handle, the part is neither opened again nor looked up by its name: a new file's commit
// costs one call.
bool RenameHeld(HANDLE file, const std::wstring& path, bool replace) {
    const std::size_t bytes = path.size() * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(offsetof(FILE_RENAME_INFO, FileName) + bytes +
                                     sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(bytes);
    std::memcpy(info->FileName, path.c_str(), bytes + sizeof(wchar_t));
    return SetFileInformationByHandle(file, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != FALSE;
}

} // namespace

PartFile::NewPart PartFile::CreateNew(const std::wstring& part, const OpenFolder*) {
    // Made new or not at all; others may read it, and the commit renames it through this
    // handle; no other writer can open it.
    const std::wstring name = Long(part);
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                            (error == ERROR_ACCESS_DENIED &&
                             GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES);
        return {std::nullopt, 0, exists};
    }
    // A file made this way carries the archive bit alone.
    return {OutputFile(reinterpret_cast<std::intptr_t>(file)), FILE_ATTRIBUTE_ARCHIVE, false};
}

PartFile::Occupant PartFile::RemoveStale(const std::wstring& part, const OpenFolder*) {
    const std::wstring name = Long(part);
    const DWORD seen = GetFileAttributesW(name.c_str());
    if (seen == INVALID_FILE_ATTRIBUTES) {
        return GetLastError() == ERROR_FILE_NOT_FOUND ? Occupant::gone : Occupant::foreign;
    }
    if ((seen & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return Occupant::foreign;
    }
    // Not shared for writing: a writer that holds it makes this open fail.
    const HANDLE file =
        CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION ? Occupant::held : Occupant::foreign;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool removed = false;
    if (GetFileInformationByHandle(file, &info) != FALSE &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
        info.nNumberOfLinks == 1 && IsInItsFolder(file, part)) {
        // A read-only part would refuse to go; its bits go with it.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        removed = SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != FALSE &&
                  SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                             sizeof disposition) != FALSE;
    }
    CloseHandle(file);
    return removed ? Occupant::gone : Occupant::foreign;
}

void PartFile::RemovePart(const std::wstring& part, const OpenFolder*) noexcept {
    DeleteFileW(Long(part).c_str());
}

bool Replaceable(const std::wstring& path) {
    // Replacing needs the right to delete the old file, which a holder may deny; a folder
    // opens only with backup semantics, so it answers false here too.
    const HANDLE file = CreateFileW(Long(path).c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    CloseHandle(file);
    return true;
}

bool MoveIntoPlace(const std::wstring& part, const std::wstring& path, bool replacing,
                   const OpenFolder*) {
    if (part.empty() || path.empty()) {
        return false;
    }
    const std::wstring from = Long(part);
    const std::wstring to = Long(path);
    // Most files are new: a move that replaces nothing needs no look at the target first.
    if (!replacing) {
        if (MoveFileExW(from.c_str(), to.c_str(), 0) != FALSE) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool PartFile::MoveHeld(bool replacing) {
    if (path_.empty()) {
        return false;
    }
    const HANDLE file = reinterpret_cast<HANDLE>(output_.handle_);
    const std::wstring to = Long(path_);
    // Most files are new: a rename that replaces nothing needs no look at the target first.
    if (!replacing && RenameHeld(file, to, false)) {
        return true;
    }
    // Something is there, or was expected: a read-only file stays (Wine's rename would
    // replace it, Windows' would not), and without a file there the rename failed for
    // another reason.
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return replacing && RenameHeld(file, to, false);
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) == 0 && RenameHeld(file, to, true);
}

} // namespace ludrin::fs
