/*
 * Holds the one table that maps each operation-and-outcome pair to the message box shown and the
 * exit code returned. ConclusionOf looks the pair up, falls back to the operation's Failed row,
 * and then falls back to the generic action failure. Conclude shows the chosen message; when
 * showing it throws, it tries again as a failure so that the user is still told something.
 * OutcomeName gives the log its wording.
 */
#include "app/outcome.hpp"

#include <array>

namespace ludrin::app {
namespace {

// One row: the end it matches and the conclusion it yields.
struct Row {
    OperationEnd end;
    Conclusion conclusion;
};

using enum Operation;
using enum Outcome;

// Find takes the first match, so each end should have at most one row. An end with no row, such as
// Base with NotInstalled, falls through to that operation's Failed row in ConclusionOf.
constexpr std::array<Row, 17> kConclusions{{
    {{Base, Succeeded}, {&kBaseDone, kExitSuccess}},
    {{Base, Failed}, {&kBaseFailed, kExitFailed}},
    // Only an upgrade replaces the player's programs, and not while the player runs.
    {{Base, PlayerRunning}, {&kBasePlayerRunning, kExitPlayerRunning}},
    {{Advanced, Succeeded}, {&kAdvancedDone, kExitSuccess}},
    {{Advanced, Failed}, {&kAdvancedFailed, kExitFailed}},
    {{Advanced, NotInstalled}, {&kAdvancedNotInstalled, kExitFailed}},
    {{Advanced, PlayerRunning}, {&kAdvancedPlayerRunning, kExitPlayerRunning}},
    {{Uninstall, Succeeded}, {&kUninstallDone, kExitSuccess}},
    // Whatever an uninstallation that broke off had removed, something may still be there.
    {{Uninstall, Failed}, {&kUninstallIncomplete, kExitFilesLeft}},
    {{Uninstall, FilesLeft}, {&kUninstallIncomplete, kExitFilesLeft}},
    {{Uninstall, NotInstalled}, {&kUninstallNotInstalled, kExitNothingToUninstall}},
    {{Uninstall, PlayerRunning}, {&kUninstallPlayerRunning, kExitPlayerRunning}},
    // The question said it all; a declined uninstallation is still no success.
    {{Uninstall, Declined}, {nullptr, kExitFailed}},
    {{Action, Succeeded}, {nullptr, kExitSuccess}},
    {{Action, Failed}, {&kActionFailed, kExitFailed}},
    {{StartUp, Succeeded}, {nullptr, kExitSuccess}},
    {{StartUp, DamagedInstaller}, {&kDamagedInstaller, kExitDamagedInstaller}},
}};

// Linear search; null when no row has exactly this operation and outcome.
const Conclusion* Find(OperationEnd end) {
    for (const auto& row : kConclusions) {
        if (row.end == end) {
            return &row.conclusion;
        }
    }
    return nullptr;
}

} // namespace

Conclusion ConclusionOf(OperationEnd end) {
    if (const auto* found = Find(end)) {
        return *found;
    }
    // Example: {Base, FilesLeft} has no row, so it takes {Base, Failed}, which gives kBaseFailed
    // and exit code 1. StartUp has no Failed row, so its unlisted ends reach the last line.
    if (const auto* failed = Find({end.operation, Failed})) {
        return *failed;
    }
    return {&kActionFailed, kExitFailed};
}

OperationEnd Conclude(OperationView& view, OperationEnd end) {
    const Conclusion conclusion = ConclusionOf(end);
    // Silent ends, such as a declined uninstallation, return at once, so nothing can fail to show.
    if (conclusion.message == nullptr) {
        return end;
    }
    try {
        ShowOperationMessage(view, *conclusion.message);
        return end;
    } catch (...) {
        if (end.outcome == Failed) {
            return end; // not even the failure could be shown
        }
        // The recursion goes at most one level deep: the retried end is Failed, and a Failed end
        // returns even if its own message throws.
        return Conclude(view, {end.operation, Failed});
    }
}

const wchar_t* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Succeeded:
        return L"succeeded";
    case Failed:
        // Failed shares the return after the switch, which also covers any value outside the
        // enumerators.
        break;
    case DamagedInstaller:
        return L"damaged installer";
    case PlayerRunning:
        return L"player running";
    case NotInstalled:
        return L"not installed";
    case FilesLeft:
        return L"files left";
    case Declined:
        return L"declined";
    }
    return L"failed";
}

} // namespace ludrin::app
