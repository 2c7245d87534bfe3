#pragma once
// A system control (a "Button", a "Static") with one C++ object attached for the life of
// its window: the object sees every message first, and goes when the window goes.

#include "ui/controls/win32/message_barrier.hpp"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <utility>

namespace ludrin::ui::win32 {

// Control: a class with a constructor (HWND, Args...) and
// LRESULT HandleMessage(UINT, WPARAM, LPARAM), which passes on what it does not handle with
// DefSubclassProc. It befriends Subclassed<Control> when those are private.
template <typename Control> class Subclassed {
public:
    template <typename... Args>
    static HWND Create(const wchar_t* className, const wchar_t* text, DWORD style, HWND parent,
                       int id, Args&&... args) {
        const HWND window = CreateWindowExW(0, className, text, style, 0, 0, 0, 0, parent,
                                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                            GetModuleHandleW(nullptr), nullptr);
        if (window != nullptr) {
            std::unique_ptr<Control> control(new Control(window, std::forward<Args>(args)...));
            // From here on the window owns the object, and deletes it at WM_NCDESTROY.
            if (SetWindowSubclass(window, Proc, kSubclassId,
                                  reinterpret_cast<DWORD_PTR>(control.get())) != FALSE) {
                control.release();
            }
        }
        return window;
    }

private:
    static constexpr UINT_PTR kSubclassId = 1;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR self) {
        auto* control = reinterpret_cast<Control*>(self);
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(window, Proc, kSubclassId);
            delete control;
            return DefSubclassProc(window, message, wParam, lParam);
        }
        return AnswerBehindBarrier(
            [&] { return control->HandleMessage(message, wParam, lParam); },
            [&] { return DefSubclassProc(window, message, wParam, lParam); });
    }
};

} // namespace ludrin::ui::win32
