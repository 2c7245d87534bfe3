// The floor of a base installation: a bare program that only makes the folders and writes
// bytes that are already unpacked, one CreateFileW / WriteFile / CloseHandle per file, into
// the same places as the installer (the roaming application data folder and Documents).
// Nothing is decoded, checked or written aside first: no installer can do less.
//
//   floor_writer BLOB
//
// BLOB (bench/make_floor_blob.py), mapped like the installer maps its payload, is a list of
// records: u8 kind (0 folder, 1 file), u8 root (0 roaming application data, 1 Documents),
// u16 name length in UTF-16 units, the name (UTF-16LE, below the root, "\"-separated),
// u64 size and the file's bytes (files only). Exit code 0 when everything was written.

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::wstring Folder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

template <typename T> bool Read(const unsigned char*& at, const unsigned char* end, T& value) {
    if (static_cast<std::size_t>(end - at) < sizeof value) {
        return false;
    }
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return true;
}

bool WriteAll(const unsigned char* begin, const unsigned char* end) {
    const std::wstring roots[] = {Folder(FOLDERID_RoamingAppData), Folder(FOLDERID_Documents)};
    for (const unsigned char* at = begin; at < end;) {
        std::uint8_t kind = 0;
        std::uint8_t root = 0;
        std::uint16_t length = 0;
        if (!Read(at, end, kind) || !Read(at, end, root) || !Read(at, end, length) || root > 1 ||
            static_cast<std::size_t>(end - at) < length * sizeof(wchar_t)) {
            return false;
        }
        std::wstring name(length, L'\0');
        std::memcpy(name.data(), at, length * sizeof(wchar_t));
        at += length * sizeof(wchar_t);
        const std::wstring path = roots[root] + L"\\" + name;
        if (kind == 0) {
            if (!CreateDirectoryW(path.c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
            continue;
        }
        std::uint64_t size = 0;
        if (!Read(at, end, size) || static_cast<std::uint64_t>(end - at) < size) {
            return false;
        }
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        bool written = true;
        for (std::uint64_t done = 0; done < size && written;) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::uint64_t>(size - done, 1u << 30));
            DWORD wrote = 0;
            written = WriteFile(file, at + done, chunk, &wrote, nullptr) && wrote == chunk;
            done += chunk;
        }
        CloseHandle(file);
        if (!written) {
            return false;
        }
        at += size;
    }
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    const HANDLE blob = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (blob == INVALID_HANDLE_VALUE) {
        return 1;
    }
    LARGE_INTEGER size{};
    GetFileSizeEx(blob, &size);
    const HANDLE mapping = CreateFileMappingW(blob, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const auto* view =
        mapping ? static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))
                : nullptr;
    const bool done = view != nullptr && WriteAll(view, view + size.QuadPart);
    if (view != nullptr) {
        UnmapViewOfFile(view);
    }
    if (mapping != nullptr) {
        CloseHandle(mapping);
    }
    CloseHandle(blob);
    return done ? 0 : 1;
}
