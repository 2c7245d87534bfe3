/*
 * A base template that ties a window to one Derived object. Register installs WindowProc for a
 * class name. The creator passes the object as CreateWindowExW's lpParam, and WindowProc keeps it
 * in GWLP_USERDATA. Each message then goes to Derived::HandleMessage behind the exception barrier.
 * Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY clears the pointer, get default
 * handling. The object must outlive its window, because nothing here deletes it.
 */
#pragma once
// One window class per C++ class: `this` is stored at WM_NCCREATE and every message goes
// to the derived class's HandleMessage.

#include "ui/controls/win32/message_barrier.hpp"

#include <windows.h>

namespace ludrin::ui::win32 {

template <typename Derived> class BaseWindow {
public:
    HWND Handle() const { return hwnd_; }

protected:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Derived* self = nullptr;
        // WM_NCCREATE is the first message that carries lpCreateParams, so the object pointer is
        // stored here for every later message.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            self = static_cast<Derived*>(create->lpCreateParams);
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<Derived*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        }
        // Messages sent before WM_NCCREATE find GWLP_USERDATA still zero and get default handling.
        if (self == nullptr) {
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        const LRESULT result =
            AnswerBehindBarrier([&] { return self->HandleMessage(message, wParam, lParam); },
                                [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
        // Cleared after the last message the window gets, so Handle() then returns null and any
        // stray call falls to the default procedure.
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
        }
        return result;
    }

    // Registers the class once per process.
    static void Register(const wchar_t* className, UINT style = CS_HREDRAW | CS_VREDRAW) {
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof existing;
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        // A class already registered in this module is left as it is, which makes Register safe to
        // call once per window created.
        if (GetClassInfoExW(instance, className, &existing)) {
            return;
        }
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = style;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour index plus one names that system colour's brush for the class
        // background.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        // The executable's icon resource 1; if there is none, LoadIconW returns null and the class
        // has no icon.
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        RegisterClassExW(&wc);
    }

    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

} // namespace ludrin::ui::win32
