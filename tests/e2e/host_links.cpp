/*
 * Makes and removes Unix symbolic links inside the Wine prefix by starting the host's ln and rm
 * through Wine, then checking from the Windows side until the change shows. Each path is first
 * turned into its host name with kernel32's wine_get_unix_file_name, and an empty name stops the
 * call before any program starts. RunOnHost does not look at the exit code: only the done
 * predicate decides the answer.
 */
#include "e2e/host_links.hpp"

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

namespace ludrin::e2e {
namespace {

using namespace std::chrono_literals;

// The host's own name of a path in the prefix, as Wine maps it.
std::string UnixName(const std::filesystem::path& path) {
    using Converter = char* (*)(const wchar_t*);
    const auto convert = reinterpret_cast<Converter>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // Outside Wine the export is absent, so convert is null, the name stays empty and both callers
    // answer false.
    char* name = convert != nullptr ? convert(path.wstring().c_str()) : nullptr;
    const std::string host = name != nullptr ? name : "";
    // The name has already been copied into host, so its heap buffer can be released here.
    HeapFree(GetProcessHeap(), 0, name);
    return host;
}

std::wstring Quoted(const std::string& text) {
    std::wstring quoted = L"\"";
    for (const char c : text) {
        // Each byte becomes the wide character of the same value (0 to 255), so the host name's
        // bytes pass through unchanged.
        quoted += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return quoted + L"\"";
}

bool LinkIsThere(const std::filesystem::path& link) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(link.wstring().c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return true;
}

// Runs a host program (Wine starts Unix programs as they are) and waits for `done`.
template <typename Done> bool RunOnHost(const wchar_t* program, std::wstring command, Done done) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == FALSE) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Polls at most 100 times at 50 ms, about 5 seconds, and stops early once done holds; the
    // final check gives the answer.
    for (int poll = 0; poll < 100 && !done(); ++poll) {
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

} // namespace

bool MakeHostLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    const std::string from = UnixName(target);
    const std::string at = UnixName(link);
    // Short-circuiting means ln never runs when either name cannot be mapped.
    return !from.empty() && !at.empty() &&
           RunOnHost(L"Z:\\bin\\ln", L"ln -s " + Quoted(from) + L" " + Quoted(at),
                     [&] { return LinkIsThere(link); });
}

bool RemoveHostName(const std::filesystem::path& name) {
    const std::string at = UnixName(name);
    return !at.empty() &&
           RunOnHost(L"Z:\\bin\\rm", L"rm -f " + Quoted(at), [&] { return !LinkIsThere(name); });
}

} // namespace ludrin::e2e
