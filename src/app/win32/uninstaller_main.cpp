// The uninstaller's start: no window of its own. The uninstall button's question and
// messages as message boxes or, with /quiet, none; then an exit code.

#include "app/command_line.hpp"
#include "app/operation_view.hpp"
#include "app/quiet_view.hpp"
#include "app/run_log.hpp"
#include "app/unattended_run.hpp"
#include "app/uninstaller_run.hpp"
#include "app/win32/program_start_win32.hpp"

#include <windows.h>

namespace {

namespace app = ludrin::app;

// Message boxes of their own, each logged with its answer.
class MessageBoxView : public app::OperationView {
public:
    explicit MessageBoxView(app::UnattendedRun& run) : run_(run) {}
    void SetProgress(int) override {}
    int ShowMessage(const std::wstring& text, const std::wstring& caption,
                    unsigned flags) override {
        const int answer = MessageBoxW(nullptr, text.c_str(), caption.c_str(), flags);
        run_.Shown(text, answer);
        return answer;
    }

private:
    app::UnattendedRun& run_;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Never load a DLL from the program's own folder or the current folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    const auto arguments = ludrin::win32::CommandArguments();
    const auto line = app::ParseCommandLine(arguments, app::Program::Uninstaller);
    app::RunLog log(line.logFile);
    const ludrin::win32::ProgramStart start(line, log, app::Program::Uninstaller);
    start.LogCommandLine(arguments);
    if (start.UsageWanted()) {
        return start.Usage();
    }

    app::UnattendedRun run(line.quiet, log);
    const auto place = app::UserUninstallerPlace();
    if (line.quiet) {
        app::QuietView view(run);
        return app::RunUninstaller(view, log, place);
    }
    MessageBoxView view(run);
    return app::RunUninstaller(view, log, place);
}
