#include "app/form_main.hpp"
#include "app/run_folder.hpp"
#include "platform/fs/fs.hpp"
#include "platform/fs/held_file.hpp"
#include "platform/launch/shell_launch.hpp"
#include "platform/process/process_exists.hpp"

#include <array>
#include <optional>
#include <vector>

namespace ludrin::app {
namespace {

struct CodecInstaller {
    std::size_t slot;
    const wchar_t* parameters;
    int progressAfterExtraction;
};

// Slot order is launch order.
constexpr std::array<CodecInstaller, 3> kCodecInstallers{{
    {kSlotLavFilters, L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP-", 30},
    {kSlotFfdshow, L"/SP- /VERYSILENT /NORESTART", 60},
    {kSlotAviSynth, L"/S", 90},
}};

constexpr int kHidden = 0;

// Writes a payload slot to `path` and holds the file, checked through the hold against the
// store; nothing when either fails.
std::optional<fs::HeldFile> WriteHeld(store::TstFileStorage& storage, std::size_t slot,
                                      const std::wstring& path) {
    if (!storage.Extract(static_cast<std::int32_t>(slot), path)) {
        return std::nullopt;
    }
    const auto& stored = *storage.Files[slot];
    return fs::HeldFile::HoldWith(
        path, [&stored](const fs::HeldFile::PieceSink& sink) { stored.ReadPieces(sink); });
}

} // namespace

Outcome TFormMain::btnInstallaCompleteClick() {
    HideHelpBalloons();
    // Without these roots there is no player to look for and no safe place to write to.
    if (UserMyDocuments.empty() || UserTempDir.empty()) {
        return Outcome::Failed;
    }
    if (!fs::FileExists(Layout().PlayerProgram())) {
        return Outcome::NotInstalled;
    }
    if (process::processExists(kPlayerProcessName)) {
        return Outcome::PlayerRunning;
    }
    view_.SetProgress(0);
    if (!InstallCodecs()) {
        return Outcome::Failed;
    }
    view_.SetProgress(100);
    return Outcome::Succeeded;
}

bool TFormMain::InstallCodecs() {
    // The installers run with administrative rights: they are always written afresh into a
    // folder of this run, never taken from whatever lies in the temporary folder.
    const auto folder = RunFolder::Create(UserTempDir);
    if (!folder) {
        return false;
    }
    // Each installer is held from the moment it is written until the last one has ended:
    // nothing can swap it for another program before it is started with administrative
    // rights. The holds go before the run's folder does.
    std::vector<fs::HeldFile> held;
    for (const auto& installer : kCodecInstallers) {
        auto hold = WriteHeld(stFileStorage, installer.slot,
                              folder->FilePath(kPayloadSlots[installer.slot].fileName));
        if (!hold) {
            return false;
        }
        held.push_back(std::move(*hold));
        view_.SetProgress(installer.progressAfterExtraction);
    }

    // One after the other, each awaited: their outcome decides the operation's.
    for (const auto& installer : kCodecInstallers) {
        auto process = launch::ShellLaunch({view_.NativeWindow(), L"runas",
                                            kPayloadSlots[installer.slot].fileName,
                                            installer.parameters, folder->Path(), kHidden});
        if (!process.Started() || process.Wait() != 0u) {
            return false;
        }
    }
    return true;
}

} // namespace ludrin::app
