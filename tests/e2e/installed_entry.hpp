#pragma once
// The installed product as the system sees it: the entry in the list of installed programs,
// a program's version resource, and the system's own console tools that read them.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ludrin::e2e {

using namespace std::chrono_literals;

inline constexpr const wchar_t* kEntryKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ludrin";

// A program of the system folder (Wine's uninstaller.exe, reg.exe).
std::wstring SystemProgram(const wchar_t* name);

// What a console program writes to its standard output and errors.
std::string OutputOf(const std::wstring& program, const std::wstring& arguments);

// A string of a program's version resource (first translation), empty when it has none.
std::wstring VersionString(const std::filesystem::path& program, const wchar_t* name);

// The entry's text values; nothing when there is no entry.
std::optional<std::map<std::wstring, std::wstring>> EntryTexts();

// Runs a command line as the list runs the entry's commands and answers its exit code
// (0xFFFFFFFF: it could not start; 0xFFFFFFFE: it did not end within the timeout).
DWORD RunCommand(const std::wstring& commandLine, std::chrono::milliseconds timeout = 120s);

} // namespace ludrin::e2e
