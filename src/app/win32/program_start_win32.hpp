#pragma once
// What both programs do at their start before any operation: read their arguments, and end
// early with the usage or a damaged-installer message, logged and turned into an exit code.

#include "app/command_line.hpp"
#include "app/run_log.hpp"

#include <span>
#include <string>
#include <vector>

namespace ludrin::win32 {

// The arguments after the program's name, in UTF-16 whatever the code page.
std::vector<std::wstring> CommandArguments();

class ProgramStart {
public:
    ProgramStart(const app::CommandLine& line, app::RunLog& log, app::Program program)
        : line_(line), log_(log), program_(program) {}

    // The program's name and arguments as given, and the words that are no switch.
    void LogCommandLine(std::span<const std::wstring> arguments) const;
    // Whether the run ends with the usage: asked for, a switch not understood, or a log asked
    // for and not written (which would leave a script blind).
    bool UsageWanted() const { return line_.usage || (line_.logFile && !log_.Opened()); }
    // The damaged-installer message with its technical reason, and its exit code.
    int Damaged(const std::wstring& reason) const;
    // The usage, after the switch not understood or the log that cannot be written.
    int Usage() const;
    int Exit(int code) const;

private:
    const app::CommandLine& line_;
    app::RunLog& log_;
    app::Program program_;
};

} // namespace ludrin::win32
