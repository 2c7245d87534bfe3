/*
 * Turns window controls into form buttons and runs a button's handler, then hands the ending to
 * Conclude to be shown. ButtonClick names the operation with OperationOf before running anything.
 * Only the base, advanced and uninstall handlers replace the starting outcome. Close and the help
 * handlers return nothing, so they end as Succeeded unless they throw.
 */
#include "app/form_main.hpp"
#include "app/operation_messages.hpp"

namespace ludrin::app {
namespace {

// Close and both help buttons are listed only so the switch covers every enumerator; they break
// out and count as Operation::Action.
Operation OperationOf(FormButton button) {
    switch (button) {
    case FormButton::InstallBase:
        return Operation::Base;
    case FormButton::InstallComplete:
        return Operation::Advanced;
    case FormButton::Uninstall:
        return Operation::Uninstall;
    case FormButton::Close:
    case FormButton::HelpBase:
    case FormButton::HelpComplete:
        break;
    }
    return Operation::Action;
}

} // namespace

// Any control that is no button, such as a panel or a label, gives nullopt.
std::optional<FormButton> FormButtonOf(ControlId control) {
    switch (control) {
    case ControlId::btnClose:
        return FormButton::Close;
    case ControlId::btnInstallaBase:
        return FormButton::InstallBase;
    case ControlId::btnInstallaComplete:
        return FormButton::InstallComplete;
    case ControlId::btnDisinstalla:
        return FormButton::Uninstall;
    case ControlId::btnHelpBase:
        return FormButton::HelpBase;
    case ControlId::btnHelpComplete:
        return FormButton::HelpComplete;
    default:
        return std::nullopt;
    }
}

OperationEnd TFormMain::ButtonClick(FormButton button) {
    OperationEnd end{OperationOf(button), Outcome::Succeeded};
    try {
        switch (button) {
        case FormButton::Close:
            btnCloseClick();
            break;
        case FormButton::InstallBase:
            end.outcome = btnInstallaBaseClick();
            break;
        case FormButton::InstallComplete:
            end.outcome = btnInstallaCompleteClick();
            break;
        case FormButton::Uninstall:
            end.outcome = btnDisinstallaClick();
            break;
        case FormButton::HelpBase:
            btnHelpBaseClick();
            break;
        case FormButton::HelpComplete:
            btnHelpCompleteClick();
            break;
        }
    } catch (...) {
        // An exception must not cross the window procedure: that would end the process
        // with the user's files in whatever state the operation left them, and no word.
        end.outcome = Outcome::Failed;
    }
    return app::Conclude(view_, end);
}

} // namespace ludrin::app
