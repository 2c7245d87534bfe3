#include "platform/win32/remove_name.hpp"

#include "platform/win32/unique_handle.hpp"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace ludrin::win32 {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return {};
    }
    full.resize(length);
    return full;
}

// The folder part of a full path, with its separator ("C:\\dir\\" of "C:\\dir\\name").
std::wstring FolderOf(const std::wstring& full) {
    const auto separator = full.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring{} : full.substr(0, separator + 1);
}

// Where the handle really is, links of every level resolved; empty when unknown.
std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), kFlags);
    if (length >= path.size()) {
        path.resize(length);
        length =
            GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), kFlags);
    }
    if (length == 0 || length >= path.size()) {
        return {};
    }
    path.resize(length);
    return path;
}

// Whether the open entry is the very name `full` in its folder, and not what a link there
// leads to: the folder's own place (its links resolved) followed by the name.
bool IsTheNameItself(HANDLE entry, const std::wstring& full) {
    const std::wstring folder = FolderOf(full);
    const UniqueHandle parent(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.empty() || !parent) {
        return false;
    }
    std::wstring expected = FinalPath(parent.Get());
    if (expected.empty()) {
        return false;
    }
    if (expected.back() != L'\\') {
        expected.push_back(L'\\');
    }
    expected += full.substr(folder.size());
    const std::wstring actual = FinalPath(entry);
    return !actual.empty() &&
           CompareStringOrdinal(actual.c_str(), static_cast<int>(actual.size()), expected.c_str(),
                                static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

bool MarkDeleted(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// A new empty file beside `full`, deleted when its handle closes whatever its name is then
// (so a kill leaves nothing either).
UniqueHandle NewPlaceholder(const std::wstring& folder) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::wstring name = folder + L"~ludrin-gone-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(counter.fetch_add(1));
        UniqueHandle file(CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return UniqueHandle{};
}

// Moves a file of ours onto the name and deletes it there: a rename replaces the name's own
// entry, the link itself, wherever the link leads.
bool Displace(const std::wstring& full, bool replace) {
    const UniqueHandle placeholder = NewPlaceholder(FolderOf(full));
    if (!placeholder) {
        return false;
    }
    const std::size_t nameBytes = full.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, full.data(), nameBytes);
    if (!SetFileInformationByHandle(placeholder.Get(), FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()))) {
        return false;
    }
    return MarkDeleted(placeholder.Get());
}

} // namespace

bool RemoveNameItself(const std::wstring& path, NameKind kind) {
    const std::wstring full = path.empty() ? std::wstring{} : FullPath(path);
    if (full.empty()) {
        return false;
    }
    UniqueHandle entry(
        CreateFileW(full.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND && kind == NameKind::File) {
            Displace(full, false); // never replaces a file: there was none to be seen
        }
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(entry.Get(), &info)) {
        return false;
    }
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder != (kind == NameKind::Folder)) {
        return false;
    }
    if (IsTheNameItself(entry.Get(), full)) {
        return MarkDeleted(entry.Get()) && entry.Reset();
    }
    entry.Reset();
    return kind == NameKind::File && Displace(full, true);
}

} // namespace ludrin::win32
