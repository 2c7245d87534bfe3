#include "app/uninstallation.hpp"

#include "app/operation_messages.hpp"
#include "app/run_folder.hpp"
#include "app/uninstall_entry.hpp"
#include "platform/fs/fs.hpp"
#include "platform/fs/part_file.hpp"
#include "platform/fs/path_separator.hpp"
#include "platform/process/delete_directory.hpp"
#include "platform/process/process_exists.hpp"
#include "zip/windows_names.hpp"

namespace ludrin::app {

Uninstallation::Uninstallation(OperationView& view, InstallationLayout layout, std::wstring tempDir,
                               std::wstring runningProgram)
    : view_(view), layout_(std::move(layout)), tempDir_(std::move(tempDir)),
      runningProgram_(std::move(runningProgram)) {}

bool Uninstallation::RootsKnown() const {
    const auto& roots = layout_.Roots();
    // A root that could not be resolved must not turn a suffix into a path at a drive root
    // (or below the current folder): without all three there is nothing that is ours.
    return !roots.MyDocuments.empty() && !roots.AppData.empty() && !roots.DesktopDirectory.empty();
}

Outcome Uninstallation::Run() {
    if (process::processExists(kPlayerProcessName)) {
        return Outcome::PlayerRunning;
    }
    const bool rootsKnown = RootsKnown();
    if (!rootsKnown || !fs::DirectoryExists(layout_.PlayerFolder())) {
        // An entry whose player folder is gone would start an uninstaller that is gone too.
        if (rootsKnown) {
            RemoveUninstallEntry();
        }
        view_.SetProgress(0);
        return Outcome::NotInstalled;
    }
    if (AskOperationQuestion(view_, kUninstallConfirm) != kIdYes) {
        return Outcome::Declined;
    }

    // The player folder goes last: its presence is what says "installed", so a run cut
    // short anywhere before it can be started again and finishes the rest.
    view_.SetProgress(0);
    RemoveSharedFiles();
    view_.SetProgress(30);
    if (fs::FileExists(layout_.DesktopShortcut())) {
        fs::RemoveFile(layout_.DesktopShortcut());
    }
    view_.SetProgress(60);
    RemovePlayerFolder();
    view_.SetProgress(100);
    // Removals report nothing, so look at what is left rather than claim success.
    return AnythingLeft() ? Outcome::FilesLeft : Outcome::Succeeded;
}

void Uninstallation::RemoveSharedFiles() {
    const auto sharedFolder = layout_.SharedLibraryFolder();
    if (!fs::DirectoryExists(sharedFolder)) {
        return;
    }
    // Asked by name, never by what the name leads to: a link there (even one leading
    // nowhere) goes itself, and the file it may lead to stays.
    fs::RemoveFile(layout_.SettingsFile());
    // The sibling module belongs to another product that shares the folder.
    if (!fs::FileExists(layout_.SiblingModule())) {
        sharedFolderToGo_ = true;
        process::DeleteDirectory(sharedFolder);
    }
}

void Uninstallation::RemovePlayerFolder() {
    const auto folder = layout_.PlayerFolder();
    if (!fs::DirectoryExists(folder)) {
        return;
    }
    process::DeleteDirectory(folder, store::kUninstallerFileName);
    const auto left = fs::FolderEntries(folder);
    const bool onlyUninstaller =
        left.empty() || (left.size() == 1 && fs::FileExists(layout_.Uninstaller()));
    // Something that would not go keeps the entry, and the uninstaller it starts.
    if (!onlyUninstaller || !RemoveUninstallEntry()) {
        return;
    }
    LeavePlayerFolder();
    process::DeleteDirectory(folder);
}

void Uninstallation::LeavePlayerFolder() {
    if (runningProgram_.empty() ||
        zip::WindowsPathKey(fs::FolderPart(runningProgram_)) !=
            zip::WindowsPathKey(fs::WithTrailingSeparator(layout_.PlayerFolder()))) {
        return;
    }
    // A running program cannot be deleted, but it can be renamed within its volume. The run
    // folder stays behind this process (its program is still running from it) and goes at
    // a later start of either program, once this process has ended.
    auto folder = RunFolder::Create(tempDir_);
    if (folder && fs::MoveIntoPlace(runningProgram_, folder->FilePath(std::wstring(
                                                         fs::NamePart(runningProgram_))))) {
        folder->Release();
    }
}

bool Uninstallation::AnythingLeft() const {
    const auto sharedFolder = layout_.SharedLibraryFolder();
    return fs::DirectoryExists(layout_.PlayerFolder()) || fs::FileExists(layout_.SettingsFile()) ||
           (sharedFolderToGo_ && fs::DirectoryExists(sharedFolder)) ||
           fs::FileExists(layout_.DesktopShortcut()) || UninstallEntryExists();
}

} // namespace ludrin::app
