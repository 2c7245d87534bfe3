/*
 * Paints the Picture control. Draw renders the artwork at the DPI-scaled size, adds its reflection
 * down to the control's height if the style asks, and caches the result. It then composites it
 * centred horizontally and aligned to the top, on the style's background or, in high contrast, the
 * theme's face colour.
 */
#include "ui/controls/win32/picture_win32.hpp"

#include "ui/controls/win32/owner_draw.hpp"
#include "ui/controls/win32/system_contrast_win32.hpp"

#include <commctrl.h>

#include <functional>

namespace ludrin::ui::win32 {
namespace {

constexpr int kReflectionGap = 2;

} // namespace

HWND Picture::Create(HWND parent, int id, const PictureStyle& style) {
    return Subclassed<Picture>::Create(
        WC_STATICW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_OWNERDRAW, parent, id, style);
}

LRESULT Picture::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kReflectedDrawItem:
        return PaintReflectedItem(lParam, std::bind_front(&Picture::Draw, this));
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefSubclassProc(hwnd_, message, wParam, lParam);
    }
}

void Picture::Draw(PaintBuffer& buffer, const DRAWITEMSTRUCT&) {
    const int width = buffer.Width();
    const int height = buffer.Height();
    const int size = ScaleForWindow(hwnd_, style_.size);
    // Redrawn only when the scaled size or the height changes: a side of 32 becomes 40 at 120 dpi.
    if (size != cachedSize_ || height != cachedHeight_) {
        cache_ = DrawArtwork(style_.artwork, size);
        if (style_.reflection) {
            cache_ = WithReflection(cache_, height, ScaleForWindow(hwnd_, kReflectionGap),
                                    style_.reflectionStart);
        }
        cachedSize_ = size;
        cachedHeight_ = height;
    }
    const std::optional<FlatColours> flat = HighContrastPanelNow();
    Image canvas(width, height, Opaque(flat ? flat->face : FromColorRef(style_.background)));
    // Centred: a 100 px control with a 40 px picture puts it at x = 30.
    Composite(canvas, cache_, (width - cache_.width) / 2, 0);
    buffer.Put(canvas);
}

} // namespace ludrin::ui::win32
