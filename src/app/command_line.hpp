#pragma once
// The installer's switches for unattended use: which operations to run, whether to show
// anything, and where to log. Pure, so that every spelling is tested without a window.

#include "app/form_main.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ludrin::app {

// The two programs that take these switches: the uninstaller takes /quiet and /log only.
enum class Program { Installer, Uninstaller };

struct CommandLine {
    // In the order given; each runs as its button does.
    std::vector<FormButton> operations;
    bool quiet = false;
    // /upgrade: the base installation replaces the player's programs.
    bool upgrade = false;
    std::optional<std::wstring> logFile;
    // Set for /? and for anything not understood: the usage is shown and nothing runs.
    bool usage = false;
    // The argument that was not understood; empty for /?.
    std::wstring unknown;
    // Arguments that are no switch (a file dropped on the program): ignored, as the window
    // always did, and only logged.
    std::vector<std::wstring> ignored;

    // Without any switch the installer is the interactive window, unchanged.
    bool Unattended() const { return !operations.empty() || quiet || upgrade || logFile || usage; }
};

// `arguments` without the program's own name. Switches start with / or -, in any case;
// /log=FILE takes the rest of its argument (surrounding quotes dropped). Anything else is
// no switch and is ignored.
// A switch of the other program only is one not understood.
CommandLine ParseCommandLine(std::span<const std::wstring> arguments,
                             Program program = Program::Installer);

// The arguments joined back into one line for the log, quoted where they hold a blank.
std::wstring JoinArguments(std::span<const std::wstring> arguments);

extern const wchar_t* const kUsageText;
extern const wchar_t* const kUninstallerUsageText;
// The usage as shown: after the switch not understood, or the log that cannot be written,
// when there is one.
std::wstring UsageMessage(const CommandLine& line, bool logUnwritable,
                          Program program = Program::Installer);
inline constexpr const wchar_t* kUsageCaption = L" Installazione Ludrin.";
inline constexpr const wchar_t* kUninstallerUsageCaption = L"Ludrin - Disinstallazione.";

} // namespace ludrin::app
