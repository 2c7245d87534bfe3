#pragma once
// The uninstaller program's one operation: the uninstall button's uninstallation, with its
// question, refusals and messages, on the user's own folders; its end is logged and
// becomes the exit code, as in the installer's unattended mode.

#include "app/installation_layout.hpp"
#include "app/operation_view.hpp"
#include "app/run_log.hpp"

#include <string>

namespace ludrin::app {

// Where the uninstaller works: the installation's paths, the temporary folder, and the
// program's own path (it may run from the player folder it removes).
struct UninstallerPlace {
    InstallationLayout layout;
    std::wstring tempDir;
    std::wstring runningProgram;
};

// The user's folders as the installer finds them, and the running program's path.
UninstallerPlace UserUninstallerPlace();

// Clears what killed runs left in the temporary folder, uninstalls, shows how it ended and
// answers the exit code. Never throws.
int RunUninstaller(OperationView& view, RunLog& log, const UninstallerPlace& place);

} // namespace ludrin::app
