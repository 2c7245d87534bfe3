#pragma once
// An unattended run: the operations of the command line through the same handlers as
// their buttons, their outcomes turned into an exit code and, with a log, written down
// with their messages and the archive's events.

#include "app/form_main.hpp"
#include "app/outcome.hpp"
#include "app/run_log.hpp"

#include <span>
#include <string_view>

namespace ludrin::app {

class UnattendedRun {
public:
    UnattendedRun(bool quiet, RunLog& log) : quiet_(quiet), log_(log) {}

    // Every message an operation showed (or, quietly, would have shown) and its answer.
    void Shown(std::wstring_view text, int answer);

    // Writes the archive's entries, their outcome and every error into the log. In a
    // quiet run its questions get Abort, No and Cancel; otherwise they are asked as usual.
    void Watch(zip::TZipBaseArchiver& archiver);

    // Watches the form's archive, runs the operations in order and stops at the first that does not
    // succeed; the exit code is that of the last one's outcome.
    int Run(TFormMain& form, std::span<const FormButton> operations);

private:
    bool quiet_;
    RunLog& log_;
};

} // namespace ludrin::app
