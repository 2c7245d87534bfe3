#pragma once
// Owner-drawn controls paint themselves: a parent hands WM_DRAWITEM back to the control as
// kReflectedDrawItem (the usual OCM_ reflection), so no parent needs to know how.

#include "ui/controls/win32/paint_buffer.hpp"

#include <windows.h>

#include <string>

namespace ludrin::ui::win32 {

inline constexpr UINT kReflectedDrawItem = WM_USER + 0x1C00 + WM_DRAWITEM;

// For a parent's WM_DRAWITEM: true when the control painted itself.
inline bool ReflectDrawItem(LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    return item != nullptr && item->hwndItem != nullptr &&
           SendMessageW(item->hwndItem, kReflectedDrawItem, 0, lParam) != 0;
}

// The control's answer to kReflectedDrawItem: `draw(PaintBuffer&, const DRAWITEMSTRUCT&)`
// paints into a buffer the item's size, which reaches the screen in one blit, without
// flicker. An empty item is not painted.
template <typename Draw> LRESULT PaintReflectedItem(LPARAM lParam, Draw&& draw) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    const RECT& rc = item.rcItem;
    if (rc.right > rc.left && rc.bottom > rc.top) {
        PaintBuffer buffer(item.hDC, rc.right - rc.left, rc.bottom - rc.top);
        draw(buffer, item);
        buffer.BlitTo(item.hDC, rc.left, rc.top);
    }
    return TRUE;
}

inline int ScaleForWindow(HWND window, int length) {
    return MulDiv(length, static_cast<int>(GetDpiForWindow(window)), 96);
}

// The text a label or a button paints: its window text, which screen readers read too.
inline std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

} // namespace ludrin::ui::win32
