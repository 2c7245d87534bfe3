#pragma once
// How an operation ended: one value, decided where the operation runs. One table turns it
// into what the user is shown and what a script gets back, for the window, the quiet run,
// the log and the uninstaller alike; nobody works an outcome out from a text.

#include "app/operation_messages.hpp"

namespace ludrin::app {

// The exit codes administrators' scripts rely on: never renumber them.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitDamagedInstaller = 2;
inline constexpr int kExitUsage = 3;
inline constexpr int kExitPlayerRunning = 4;
inline constexpr int kExitNothingToUninstall = 5;
inline constexpr int kExitFilesLeft = 6;

enum class Operation {
    Base,      // the base installation
    Advanced,  // the advanced features
    Uninstall, // the uninstallation
    Action,    // anything else a button does: a help balloon, closing
    StartUp,   // the payload check before the window
};

enum class Outcome {
    Succeeded,
    Failed,
    DamagedInstaller, // the payload is missing or damaged
    PlayerRunning,    // the player is running, so its files must stay
    NotInstalled,     // no player to extend, nothing to uninstall
    FilesLeft,        // the uninstallation left something behind
    Declined,         // the user answered No to the operation's question
};

struct OperationEnd {
    Operation operation;
    Outcome outcome;
    bool operator==(const OperationEnd&) const = default;
};

struct Conclusion {
    const OperationMessage* message; // null: the operation ends without a word
    int exitCode;
};

// The one table. An end that no operation reaches counts as that operation's failure.
Conclusion ConclusionOf(OperationEnd end);

// Shows the end's message, if it has one, and answers the end as it stands once shown: a
// message that cannot be shown turns a success into a failure, since the user was not told.
OperationEnd Conclude(OperationView& view, OperationEnd end);

// For the log.
const wchar_t* OutcomeName(Outcome outcome);

} // namespace ludrin::app
