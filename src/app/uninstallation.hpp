#pragma once
// The uninstallation, step for step the same for the uninstall button and for the
// uninstaller program: its refusals, its question, what it removes and in which order.

#include "app/installation_layout.hpp"
#include "app/operation_view.hpp"
#include "app/outcome.hpp"

#include <string>

namespace ludrin::app {

class Uninstallation {
public:
    // `tempDir`: where a program running from the player folder moves itself to, so that
    // the folder can go. `runningProgram`: that program's path; empty for the installer,
    // which never runs from there.
    Uninstallation(OperationView& view, InstallationLayout layout, std::wstring tempDir,
                   std::wstring runningProgram = {});

    [[nodiscard]] Outcome Run();

private:
    // Whether all three user folders are known; the player folder in them says "installed".
    bool RootsKnown() const;
    // The settings file and, unless another product shares it, the shared library folder.
    void RemoveSharedFiles();
    // Everything of the player folder but its uninstaller, then the entry, then the rest:
    // until the entry goes, its uninstaller is there for the list to start again.
    void RemovePlayerFolder();
    // Takes the running program out of the player folder into a run folder of its own, which
    // a later start removes once this process has ended.
    void LeavePlayerFolder();
    bool AnythingLeft() const;

    OperationView& view_;
    InstallationLayout layout_;
    std::wstring tempDir_;
    std::wstring runningProgram_;
    bool sharedFolderToGo_ = false;
};

} // namespace ludrin::app
