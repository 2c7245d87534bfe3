/*
 * Reads the installed product from the Windows side. It runs a console program and collects its
 * output through a pipe, reads a string from a file's version resource, lists the text values of
 * the uninstall entry under HKEY_CURRENT_USER, and runs a command line to get its exit code. Each
 * helper answers with an empty result, nullopt or a sentinel code instead of failing.
 */
#include "e2e/installed_entry.hpp"

#include <vector>

namespace ludrin::e2e {

std::wstring SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

std::string OutputOf(const std::wstring& program, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) {
        return {};
    }
    // Only the write end is handed to the child; the read end stays with this process.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    std::wstring line = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION info{};
    const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    // Closing this copy of the write end leaves the child's copy as the only one, so the read loop
    // ends when the child exits.
    CloseHandle(write);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // Output is drained before waiting, so a child that writes more than the pipe holds is not
        // left blocked on a full pipe.
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            output.append(buffer, got);
        }
        // Waits at most 30 s after the output ends; the collected text is returned even if the
        // process is still running.
        WaitForSingleObject(info.hProcess, 30000);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    CloseHandle(read);
    return output;
}

std::wstring VersionString(const std::filesystem::path& program, const wchar_t* name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, block.data())) {
        return {};
    }
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        return {};
    }
    // The fixed part of the path takes 25 characters, leaving room for a name of up to 38
    // characters.
    wchar_t path[64];
    // For example, language 0x0409 and code page 0x04b0 give
    // \StringFileInfo\040904b0\ProductVersion.
    swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
             translation->codePage, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length)) {
        return {};
    }
    return value;
}

std::optional<std::map<std::wstring, std::wstring>> EntryTexts() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kEntryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::map<std::wstring, std::wstring> texts;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[1024] = {};
        // One character is held back, so a value stored without its terminator still ends in the
        // buffer's zero.
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                          &dataSize) != ERROR_SUCCESS) {
            // Enumeration stops at the first index that fails: the end of the list, or a name or
            // value larger than these buffers.
            break;
        }
        // Only REG_SZ values are kept, so DWORD values such as NoModify never appear in the map.
        if (type == REG_SZ) {
            texts[name] = data;
        }
    }
    RegCloseKey(key);
    return texts;
}

DWORD RunCommand(const std::wstring& commandLine, std::chrono::milliseconds timeout) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // With no application name, CreateProcessW takes the program from the command line itself, as
    // with a quoted UninstallString followed by arguments.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return 0xFFFFFFFF;
    }
    // Starts as the timeout code and is replaced only if the process ends in time; a process that
    // is still running is left running.
    DWORD code = 0xFFFFFFFE;
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &code);
    }
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return code;
}

} // namespace ludrin::e2e
