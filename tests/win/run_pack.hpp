#pragma once
// The Windows ludrin-pack started as a script starts it: its output and errors into one
// file, its exit code awaited.

#include <windows.h>

#include <filesystem>
#include <string>

namespace ludrin::testing {

inline constexpr DWORD kPackNotStarted = 99;
inline constexpr DWORD kPackStillRunning = 98; // after a minute: a question nobody answers

// Runs `pack` with `arguments`, its output into `output`; answers its exit code.
inline DWORD RunPack(const std::wstring& pack, const std::wstring& arguments,
                     const std::filesystem::path& output) {
    std::wstring line = L"\"" + pack + L"\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE out = CreateFileW(output.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   &inherit, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return kPackNotStarted;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(pack.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(out);
    if (!started) {
        return kPackNotStarted;
    }
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, kPackStillRunning);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

} // namespace ludrin::testing
