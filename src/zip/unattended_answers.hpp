#pragma once
// How a run with nobody to ask answers the archive's questions: the installer's quiet mode
// and ludrin-pack alike, as a build without a user interface would. Nothing is retried
// or risked: a failure aborts the batch (a cancelled volume request, native 45, always
// does), a file already there is kept, an entry without its password is skipped.

#include "zip/zip_events.hpp"

namespace ludrin::zip {

struct UnattendedAnswers {
    static constexpr TZipAction kFailure = TZipAction::fxaAbort; // Abort
    static constexpr bool kOverwrite = false;                    // No
    static constexpr bool kSkipEntryWithoutPassword = true;      // Cancel
};

} // namespace ludrin::zip
