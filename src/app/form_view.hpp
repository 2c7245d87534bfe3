#pragma once
// What the installer's logic asks of its window, beyond what every operation asks. The
// Win32 window implements it; the native tests record what they are told.

#include "app/main_window_layout.hpp"
#include "app/operation_view.hpp"
#include "ui/hints/balloon_host.hpp"

#include <string>

namespace ludrin::app {

enum class FormLabel { LabelTitle, LabelVersion, LabelPanelCopyright };

class FormView : public OperationView {
public:
    virtual void SetLabelText(FormLabel label, const std::wstring& text) = 0;
    // Closes the main window, which ends the message loop and the process.
    virtual void CloseForm() = 0;
    // The help balloons' windows, and the controls they point at (null: no such control).
    virtual ui::hints::BalloonHost& Balloons() = 0;
    virtual const ui::hints::HintControl* HintControlOf(ControlId id) const = 0;
};

} // namespace ludrin::app
