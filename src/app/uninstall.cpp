/*
 * Handles the uninstall button: closes help balloons, then runs an Uninstallation and returns its
 * outcome.
 */
#include "app/form_main.hpp"
#include "app/uninstallation.hpp"

namespace ludrin::app {

Outcome TFormMain::btnDisinstallaClick() {
    HideHelpBalloons();
    return Uninstallation(view_, Layout(), UserTempDir).Run();
}

} // namespace ludrin::app
