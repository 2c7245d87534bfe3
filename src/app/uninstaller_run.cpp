#include "app/uninstaller_run.hpp"

#include "app/outcome.hpp"
#include "app/run_folder.hpp"
#include "app/uninstallation.hpp"
#include "platform/sysinfo/known_folders.hpp"
#include "platform/sysinfo/system_info.hpp"

namespace ludrin::app {

UninstallerPlace UserUninstallerPlace() {
    // The same lookups as the installer's window, so both find the same installation.
    sysinfo::TSysSystemInfo info;
    info.AutoRetrieve = true;
    info.Loaded();
    const auto& folders = info.Windows.SystemFolders();
    return {InstallationLayout(FolderRoots{folders.Values(L"MyDocuments"),
                                           folders.Values(L"DesktopDirectory"),
                                           folders.Values(L"AppData")}),
            info.Windows.TempDir(), sysinfo::RunningExecutablePath()};
}

int RunUninstaller(OperationView& view, RunLog& log, const UninstallerPlace& place) {
    log.Line(L"operation /uninstall");
    OperationEnd end{Operation::Uninstall, Outcome::Failed};
    try {
        RunFolder::RemoveAbandoned(place.tempDir);
        end.outcome = Uninstallation(view, place.layout, place.tempDir, place.runningProgram).Run();
    } catch (...) {
        // Whatever it had removed, the user hears that something may be left.
    }
    end = Conclude(view, end);
    log.Line(L"outcome " + std::wstring(OutcomeName(end.outcome)));
    const int code = ConclusionOf(end).exitCode;
    log.Line(L"exit code " + std::to_wstring(code));
    return code;
}

} // namespace ludrin::app
