/*
 * Implements the start-up helpers both programs share: the process's own command line split by the
 * shell's parser, and the two early endings, usage and damaged installer. Each ending logs its
 * text, shows a message box unless the run is quiet, and returns through Exit, so the exit code is
 * the last line either ending writes to the log.
 */
#include "app/win32/program_start_win32.hpp"

#include "app/form_texts.hpp"
#include "app/message_flags.hpp"
#include "app/outcome.hpp"

#include <windows.h>

#include <shellapi.h>

namespace ludrin::win32 {

// Index 0 is the program's own path and is skipped; the array from CommandLineToArgvW is freed
// with LocalFree, and a failed split yields no arguments.
std::vector<std::wstring> CommandArguments() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    if (argv != nullptr) {
        for (int i = 1; i < count; ++i) {
            arguments.emplace_back(argv[i]);
        }
        LocalFree(argv);
    }
    return arguments;
}

void ProgramStart::LogCommandLine(std::span<const std::wstring> arguments) const {
    const wchar_t* name =
        program_ == app::Program::Installer ? L"InstallLudrin " : L"UninstallLudrin ";
    log_.Line(name + app::JoinArguments(arguments));
    for (const auto& ignored : line_.ignored) {
        log_.Line(L"ignored: " + ignored);
    }
}

int ProgramStart::Damaged(const std::wstring& reason) const {
    const auto conclusion =
        app::ConclusionOf({app::Operation::StartUp, app::Outcome::DamagedInstaller});
    const std::wstring text = app::DamagedInstallerText(reason);
    log_.Line(L"message: " + text);
    // The text is logged before this check, so a quiet run still records why it stopped.
    if (!line_.quiet) {
        MessageBoxW(nullptr, text.c_str(), conclusion.message->caption, conclusion.message->flags);
    }
    return Exit(conclusion.exitCode);
}

int ProgramStart::Usage() const {
    const std::wstring text = app::UsageMessage(line_, !log_.Opened(), program_);
    log_.Line(L"usage: " + text);
    if (!line_.quiet) {
        const wchar_t* caption = program_ == app::Program::Installer
                                     ? app::kUsageCaption
                                     : app::kUninstallerUsageCaption;
        MessageBoxW(nullptr, text.c_str(), caption,
                    app::kMbOk | app::kMbIconInformation | app::kMbTopMost);
    }
    return Exit(app::kExitUsage);
}

int ProgramStart::Exit(int code) const {
    log_.Line(L"exit code " + std::to_wstring(code));
    return code;
}

} // namespace ludrin::win32
