#pragma once
// What an operation asks of whoever shows it: a progress position and message boxes. The
// main window is one; the uninstaller program, which has no window, is another.

#include <string>

namespace ludrin::app {

class OperationView {
public:
    virtual ~OperationView() = default;
    // Moves the progress bar (0 to 100) and lets the change show at once.
    virtual void SetProgress(int position) = 0;
    // A modal message box; flags from message_flags.hpp. Answers the button pressed (kIdOk,
    // kIdYes, kIdNo).
    virtual int ShowMessage(const std::wstring& text, const std::wstring& caption,
                            unsigned flags) = 0;
    // The question an operation asks before it acts (Yes goes on), as a message box. A view
    // with nobody to ask answers it for the command line that asked for the operation.
    virtual int Ask(const std::wstring& text, const std::wstring& caption, unsigned flags) {
        return ShowMessage(text, caption, flags);
    }
    // The platform's handle of the window that owns dialogs (Win32: HWND); null where there
    // is none.
    virtual void* NativeWindow() const { return nullptr; }
};

} // namespace ludrin::app
