// The installer's start: safe DLL search, COM for the UI thread, the one main window and
// its message loop; or, with switches, the operations of the command line and an exit code.

#include "app/command_line.hpp"
#include "app/form_texts.hpp"
#include "app/outcome.hpp"
#include "app/payload_check.hpp"
#include "app/quiet_view.hpp"
#include "app/run_log.hpp"
#include "app/unattended_run.hpp"
#include "app/win32/form_resource_win32.hpp"
#include "app/win32/main_window.hpp"
#include "app/win32/program_start_win32.hpp"
#include "app/win32/resident_pages_win32.hpp"
#include "platform/text/utf.hpp"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace app = ludrin::app;

// Releases COM for the UI thread at the end of the process.
class ComApartment {
public:
    ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialised_) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

int RunMessageLoop(HWND window) {
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1) {
            return 1;
        }
        if (IsWindow(window) && IsDialogMessageW(window, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// What the form takes from the executable and the command line, with or without a window.
void Equip(app::TFormMain& form, std::span<const std::uint8_t> uninstaller,
           const app::CommandLine& line) {
    form.UninstallerImage = uninstaller;
    form.ReplacePlayerPrograms = line.upgrade;
}

// No window at all: the form's logic with the quiet view, and the same payload checks.
int RunQuietly(std::span<const std::uint8_t> formResource,
               std::span<const std::uint8_t> uninstaller, const app::CommandLine& line,
               const ludrin::win32::ProgramStart& start, app::UnattendedRun& run) {
    app::QuietView view(run);
    std::unique_ptr<app::TFormMain> form;
    try {
        form = std::make_unique<app::TFormMain>(view, formResource,
                                                ludrin::win32::ReleaseResidentImagePages);
    } catch (const std::exception& error) {
        return start.Damaged(ludrin::text::Utf8ToWide(error.what()));
    }
    if (const auto missing = app::MissingPayload(formResource, form->stFileStorage)) {
        return start.Damaged(*missing);
    }
    Equip(*form, uninstaller, line);
    form->FormCreate();
    return run.Run(*form, line.operations);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // Never load a DLL from the installer's own folder or the current folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    const auto arguments = ludrin::win32::CommandArguments();
    const auto line = app::ParseCommandLine(arguments);
    app::RunLog log(line.logFile);
    const ludrin::win32::ProgramStart start(line, log, app::Program::Installer);
    start.LogCommandLine(arguments);
    if (start.UsageWanted()) {
        return start.Usage();
    }

    const ComApartment com;

    // The payload is read in place from the mapped image while the window is made; a
    // missing or damaged one ends the start with the error and a failing exit code.
    const auto form = ludrin::win32::FindFormResource(GetModuleHandleW(nullptr));
    if (!form) {
        return start.Damaged(L"the form resource TFORMMAIN is missing");
    }
    const auto uninstaller = ludrin::win32::FindUninstallerResource(GetModuleHandleW(nullptr));
    if (!uninstaller) {
        return start.Damaged(L"the resource UNINSTALLER is missing");
    }
    app::UnattendedRun run(line.quiet, log);
    if (line.quiet) {
        return RunQuietly(*form, *uninstaller, line, start, run);
    }
    // Only the window needs the common controls: a quiet run never loads them.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    std::unique_ptr<ludrin::win32::MainWindow> created;
    try {
        created = std::make_unique<ludrin::win32::MainWindow>(*form);
    } catch (const std::exception& error) {
        // A damaged store, or out of memory for the unpacked payload: still no silent end.
        return start.Damaged(ludrin::text::Utf8ToWide(error.what()));
    }
    ludrin::win32::MainWindow& window = *created;
    if (const auto missing = app::MissingPayload(*form, window.Form().stFileStorage)) {
        return start.Damaged(*missing);
    }
    Equip(window.Form(), *uninstaller, line);
    if (!window.Create(showCommand)) {
        return start.Exit(app::kExitFailed);
    }
    if (!line.operations.empty()) {
        // As if the buttons were pressed in turn, with their messages; then the end.
        window.OnMessageShown = [&run](const std::wstring& text, int answer) {
            run.Shown(text, answer);
        };
        return run.Run(window.Form(), line.operations);
    }
    return RunMessageLoop(window.Handle());
}
