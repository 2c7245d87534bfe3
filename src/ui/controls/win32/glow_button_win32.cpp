/*
 * The glow button is a subclassed system Button that draws itself. Its parent reflects WM_DRAWITEM
 * back as kReflectedDrawItem, and PaintReflectedItem hands Draw a buffer. Draw builds the face as
 * an image, composites the cached glyph, puts the image into the buffer, and then draws the
 * caption and focus frame on it with GDI. Mouse messages keep hot_ and ask for WM_MOUSELEAVE so
 * the hot look clears. Enter and Tab are handled here rather than by the dialog manager. Draw
 * records clipped_ and painted_, which State reports through kGlowGetStateMessage.
 */
#include "ui/controls/win32/glow_button_win32.hpp"

#include "ui/controls/glow_button_protocol.hpp"
#include "ui/controls/glow_button_style.hpp"
#include "ui/controls/win32/owner_draw.hpp"
#include "ui/controls/win32/system_contrast_win32.hpp"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace ludrin::ui::win32 {
namespace {

// Lengths at 96 dpi, scaled through ScaleForWindow: the 32 px image is 48 px at 144 dpi.
constexpr int kImageSize = 32;
constexpr int kMargin = 4;
constexpr int kRadius = 3;

} // namespace

HWND GlowButton::Create(HWND parent, int id, const std::wstring& caption,
                        const GlowButtonStyle& style) {
    return Subclassed<GlowButton>::Create(
        WC_BUTTONW, caption.c_str(),
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_OWNERDRAW, parent, id, style);
}

LRESULT GlowButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kReflectedDrawItem:
        return PaintReflectedItem(lParam, std::bind_front(&GlowButton::Draw, this));
    case kGlowGetStateMessage:
        return State();
    // Every move calls SetHot(true), which returns at once while the button is already hot, so
    // tracking is armed only on entry.
    case WM_MOUSEMOVE:
        SetHot(true);
        break;
    case WM_MOUSELEAVE:
        SetHot(false);
        break;
    case WM_SETCURSOR:
        // Only over the client area; the hand replaces the arrow there, and TRUE tells the system
        // the cursor is set.
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE: {
        // Enter belongs to the focused button, not to a default button of the window.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // The Button's own codes come first so they are kept; msg is null when the dialog manager
        // asks without a specific key.
        const LRESULT code = DefSubclassProc(hwnd_, message, wParam, lParam);
        if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            return code | DLGC_WANTMESSAGE;
        }
        // Tab follows the form's tab order, which the window keeps (z-order serves painting).
        return code | DLGC_WANTTAB;
    }
    case WM_KEYDOWN:
        // Bit 30 is the key's previous state, set on auto-repeat, so holding Enter clicks only
        // once.
        if (wParam == VK_RETURN && (lParam & (1 << 30)) == 0) {
            Clicked();
            return 0;
        }
        if (wParam == VK_TAB) {
            // A nonzero wParam with lParam FALSE moves focus to the previous control. GetKeyState
            // is negative while Shift is down, so Shift+Tab goes backwards.
            SendMessageW(GetAncestor(hwnd_, GA_ROOT), WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0,
                         FALSE);
            return 0;
        }
        break;
    case WM_ENABLE:
        // Repaints so the disabled look follows the enabled state.
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case WM_ERASEBKGND:
        // The background counts as erased: the whole face reaches the screen in one blit, so
        // erasing first would only flicker.
        return 1;
    default:
        break;
    }
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

void GlowButton::SetHot(bool hot) {
    // An unchanged state neither repaints nor re-arms tracking.
    if (hot == hot_) {
        return;
    }
    hot_ = hot;
    if (hot) {
        // TME_LEAVE posts one WM_MOUSELEAVE and then ends, so tracking is re-armed at each entry.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&track);
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void GlowButton::Clicked() {
    // Sends the same WM_COMMAND BN_CLICKED that a mouse click sends, so the parent handles Enter
    // like any click.
    SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd_));
}

LRESULT GlowButton::State() const {
    const auto state = static_cast<UINT>(SendMessageW(hwnd_, BM_GETSTATE, 0, 0));
    LRESULT flags = 0;
    const auto add = [&flags](bool on, GlowStateFlag flag) {
        if (on) {
            flags |= static_cast<LRESULT>(flag);
        }
    };
    add(hot_, kGlowHot);
    add((state & BST_PUSHED) != 0, kGlowDown);
    add(GetFocus() == hwnd_, kGlowFocused);
    // Both come from the last Draw and stay false until the first paint.
    add(clipped_, kGlowCaptionClipped);
    add(painted_, kGlowPainted);
    return flags;
}

const Image& GlowButton::Glyph(int size) {
    auto it = glyphs_.find(size);
    if (it == glyphs_.end()) {
        // Drawn once for each pixel size. std::map keeps references valid across later inserts, so
        // the returned reference stays usable.
        it = glyphs_.emplace(size, DrawArtwork(style_.image, size)).first;
    }
    return it->second;
}

std::wstring GlowButton::Caption() const {
    return style_.imageOnly ? std::wstring() : WindowText(hwnd_);
}

void GlowButton::DrawFocusFrame(HDC dc, int width, int height,
                                const std::optional<FlatColours>& flat) const {
    // Inset 3 px at 96 dpi, 6 px at 192 dpi.
    const int inset = ScaleForWindow(hwnd_, 3);
    RECT focus{inset, inset, width - inset, height - inset};
    SetTextColor(dc, flat ? ToColorRef(flat->text) : RGB(0, 0, 0));
    SetBkColor(dc, flat ? ToColorRef(flat->face) : RGB(255, 255, 255));
    DrawFocusRect(dc, &focus);
}

GlowState GlowButton::StateOf(UINT itemState) const {
    // Disabled wins over pressed, and pressed wins over hot: a disabled button that is held down
    // still draws disabled.
    return (itemState & ODS_DISABLED) != 0   ? GlowState::Disabled
           : (itemState & ODS_SELECTED) != 0 ? GlowState::Down
           : hot_                            ? GlowState::Hot
                                             : GlowState::Normal;
}

Image GlowButton::Face(int width, int height, GlowState state,
                       const std::optional<FlatColours>& flat) const {
    // Starts opaque in the parent's colour, so a transparent face blends into the parent.
    Image canvas(width, height, Opaque(FromColorRef(style_.background)));
    // Never thinner than one pixel.
    const int line = std::max(ScaleForWindow(hwnd_, 1), 1);
    if (flat) {
        PaintFlatFace(canvas, *flat, line);
    } else {
        PaintGlowFace(canvas, state, style_.transparent, ScaleForWindow(hwnd_, kRadius), line);
    }
    return canvas;
}

void GlowButton::DrawCaption(HDC dc, const std::wstring& caption, const Box& place, int shift,
                             COLORREF colour) const {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT box{place.left + shift, place.top + shift, place.Right() + shift,
             place.top + place.height + shift};
    // Text that does not fit the box ends in an ellipsis on a single line.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box,
              DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void GlowButton::Draw(PaintBuffer& buffer, const DRAWITEMSTRUCT& item) {
    const int width = buffer.Width();
    const int height = buffer.Height();
    const auto scale = [this](int length) {
        return ScaleForWindow(hwnd_, length);
    };
    const GlowState state = StateOf(item.itemState);
    const bool disabled = state == GlowState::Disabled;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    // High contrast: a flat face in the theme's colours, no gradient or glow.
    const std::optional<FlatColours> flat =
        HighContrastOn() ? std::optional(HighContrastButton(state, focused, CurrentSystemColours()))
                         : std::nullopt;
    Image canvas = Face(width, height, state, flat);

    const HDC dc = buffer.Dc();
    // The button's font from WM_GETFONT; a null font leaves the DC's own, since SelectFont ignores
    // null.
    buffer.SelectFont(reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    const std::wstring caption = Caption();
    SIZE text{0, 0};
    // An empty caption keeps the text size at 0×0, so LayoutGlowContent gets no text to place.
    if (!caption.empty()) {
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    }
    const int imageSize = scale(kImageSize);
    const GlowLayout layout = LayoutGlowContent(width, height, imageSize, text.cx, text.cy,
                                                scale(style_.spacing), scale(kMargin));
    clipped_ = layout.captionClipped;
    // Pressed content sinks by a pixel.
    const int shift = (item.itemState & ODS_SELECTED) != 0 ? 1 : 0;
    // Put replaces every pixel in the buffer, so the glyph must be composited into the canvas
    // before it, and the GDI caption and focus frame must come after.
    Composite(canvas, Glyph(imageSize), layout.image.left + shift, layout.image.top + shift,
              disabled ? 0.45 : 1.0);
    buffer.Put(canvas);

    if (!caption.empty()) {
        DrawCaption(dc, caption, layout.text, shift,
                    flat       ? ToColorRef(flat->text)
                    : disabled ? GetSysColor(COLOR_GRAYTEXT)
                               : style_.textColour);
    }
    // ODS_NOFOCUSRECT is set while keyboard cues are hidden, so no frame is drawn then.
    if (focused && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        DrawFocusFrame(dc, width, height, flat);
    }
    painted_ = true;
}

} // namespace ludrin::ui::win32
