#include "app/win32/main_window.hpp"

#include "app/win32/resident_pages_win32.hpp"
#include "platform/win32/system_library.hpp"
#include "ui/controls/win32/glow_button_win32.hpp"
#include "ui/controls/win32/label_3d_win32.hpp"
#include "ui/controls/win32/owner_draw.hpp"
#include "ui/controls/win32/paint_buffer.hpp"
#include "ui/controls/win32/picture_win32.hpp"
#include "ui/controls/win32/system_contrast_win32.hpp"

#include <commctrl.h>
#include <richedit.h>

#include <optional>
#include <variant>

namespace ludrin::win32 {
namespace {

using app::ControlFont;
using app::ControlId;
using app::ControlKind;

// About 30 paints a second: smooth to the eye, a small share of an operation's time.
constexpr ULONGLONG kProgressPaintInterval = 33;

int Scale(int length, UINT dpi) {
    return app::ScaleToDpi(length, static_cast<int>(dpi));
}

HFONT MakeFont(const ui::FontLook& look, UINT dpi) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(look.points, static_cast<int>(dpi), 72);
    lf.lfWeight = look.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = look.italic ? TRUE : FALSE;
    lf.lfCharSet = look.ansiCharset ? ANSI_CHARSET : DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    look.face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

const wchar_t* RichEditClass() {
    // Loading the library registers its window class.
    static const bool loaded = SystemLibrary(L"msftedit.dll") != nullptr;
    return loaded ? MSFTEDIT_CLASS : L"STATIC";
}

COLORREF FillColour(const std::optional<ui::Rgb>& fill) {
    return fill ? ui::win32::ToColorRef(*fill) : GetSysColor(COLOR_BTNFACE);
}

// A control paints behind itself the colour of the panel it sits on.
COLORREF BackgroundOf(const app::ControlDef& def) {
    const app::ControlDef* parent = app::FindControl(def.parent);
    const auto* panel = parent != nullptr ? std::get_if<ui::PanelLook>(&parent->look) : nullptr;
    return FillColour(panel != nullptr ? panel->fill : std::nullopt);
}

// The text box takes its panel's colour, or the theme's window colour under high contrast.
void ColourTextBox(HWND edit, COLORREF panel) {
    const auto flat = ui::win32::HighContrastPanelNow();
    SendMessageW(edit, EM_SETBKGNDCOLOR, 0,
                 static_cast<LPARAM>(flat ? ui::win32::ToColorRef(flat->face) : panel));
}

// Moves a window among its siblings, right under `after` (or HWND_TOP, HWND_BOTTOM).
void PlaceInZOrder(HWND window, HWND after) {
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

ui::win32::Label3DStyle Label3DStyleOf(const app::ControlDef& def) {
    const auto& look = std::get<ui::Label3DLook>(def.look);
    return {.colour = ui::win32::ToColorRef(look.colour),
            .centred = look.centred,
            .autoSize = look.autoSize,
            .background = BackgroundOf(def)};
}

ui::win32::GlowButtonStyle GlowButtonStyleOf(const app::ControlDef& def) {
    const auto& look = std::get<ui::GlowButtonLook>(def.look);
    return {.image = look.image,
            .spacing = look.spacing,
            .transparent = look.transparent,
            // A button without caption is named by its hint, for screen readers.
            .imageOnly = def.text.empty(),
            .textColour = ui::win32::ToColorRef(look.textColour),
            .background = BackgroundOf(def)};
}

ui::win32::PictureStyle PictureStyleOf(const app::ControlDef& def) {
    const auto& look = std::get<ui::PictureLook>(def.look);
    return {.artwork = look.artwork,
            .size = look.size,
            .reflection = def.kind == ControlKind::Reflection,
            .reflectionStart = look.reflectionStart,
            .background = BackgroundOf(def)};
}

HWND CreateSystemControl(const wchar_t* className, DWORD style, HWND parent, ControlId id) {
    return CreateWindowExW(0, className, L"", style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

HWND CreateProgressBar(HWND parent, ControlId id) {
    const HWND bar =
        CreateSystemControl(PROGRESS_CLASSW, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, id);
    SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    SendMessageW(bar, PBM_SETPOS, 0, 0);
    return bar;
}

void RedrawWithChildren(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CentreLines(HWND edit) {
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = PFA_CENTER;
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    SendMessageW(edit, EM_SETSEL, 0, 0);
}

} // namespace

// The payload is checked and extracted in place, stretch by stretch: pages read come back
// from the file when needed, so the payload never stays resident as a whole.
MainWindow::MainWindow(std::span<const std::uint8_t> formResource)
    : form_(*this, formResource, ReleaseResidentImagePages) {}

MainWindow::~MainWindow() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
    DestroyFonts(fonts_);
}

bool MainWindow::Create(int showCommand) {
    Register(kClassName);
    // A dialog frame without title bar: no caption text, no system menu, no buttons.
    const DWORD style = WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
    if (CreateWindowExW(exStyle, kClassName, L"", style, 0, 0, app::kClientWidth,
                        app::kClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                        this) == nullptr) {
        return false;
    }
    balloons_.SetOwner(hwnd_);
    CreateControls();
    CreateToolTips();
    form_.FormCreate();
    ApplyDpi(GetDpiForWindow(hwnd_));

    // Centred on the desktop when first shown.
    RECT frame;
    GetWindowRect(hwnd_, &frame);
    const HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = info.rcMonitor.left + (info.rcMonitor.right - info.rcMonitor.left - width) / 2;
    const int y = info.rcMonitor.top + (info.rcMonitor.bottom - info.rcMonitor.top - height) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    FocusFirst();
    CreateIntroduction();
    return true;
}

void MainWindow::CreateIntroduction() {
    const HWND standIn = Control(ControlId::reMsg);
    const app::ControlDef* def = app::FindControl(ControlId::reMsg);
    if (standIn == nullptr || def == nullptr) {
        return;
    }
    const HWND parent = GetParent(standIn);
    RECT rect{};
    GetWindowRect(standIn, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    const HWND edit = CreateWindowExW(
        0, RichEditClass(), L"",
        WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED | ES_MULTILINE | ES_READONLY | ES_CENTER,
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId::reMsg)), GetModuleHandleW(nullptr),
        nullptr);
    if (edit == nullptr) {
        return;
    }
    // Right under its stand-in: the place among its siblings it would have had from the start.
    PlaceInZOrder(edit, standIn);
    SetWindowTextW(edit, std::wstring(app::IntroductionText()).c_str());
    ColourTextBox(edit, BackgroundOf(*def));
    SendMessageW(edit, EM_SETZOOM, 0, 0); // 100 %
    SendMessageW(edit, WM_SETFONT, SendMessageW(standIn, WM_GETFONT, 0, 0), FALSE);
    CentreLines(edit);
    DestroyWindow(standIn);
    controls_[ControlId::reMsg] = edit;
    hintControls_.erase(ControlId::reMsg);
    hintControls_.try_emplace(ControlId::reMsg, edit, std::wstring(def->toolTip));
    ShowWindow(edit, SW_SHOWNA);
    UpdateWindow(edit);
}

void MainWindow::CreateControls() {
    for (const auto& def : app::MainWindowControls()) {
        const HWND parent = def.parent == ControlId::Form ? hwnd_ : Control(def.parent);
        const HWND control = CreateControl(def, parent);
        controls_[def.id] = control;
        hintControls_.try_emplace(def.id, control, std::wstring(def.toolTip));
    }
    // Pictures lie under the windowed controls that overlap them, as painted backgrounds.
    for (const auto id : {ControlId::ReflectionImage, ControlId::Image1}) {
        PlaceInZOrder(Control(id), HWND_BOTTOM);
    }
    // The silver icon panel sits on top of the introduction text, the version over the
    // title that it overlaps.
    for (const auto id : {ControlId::Panel2, ControlId::LabelVersion}) {
        PlaceInZOrder(Control(id), HWND_TOP);
    }
}

void MainWindow::CreateToolTips() {
    if (!toolTips_.Create(hwnd_)) {
        return;
    }
    for (const auto& def : app::MainWindowControls()) {
        if (!def.toolTip.empty()) {
            toolTips_.Add(Control(def.id), std::wstring(def.toolTip));
        }
    }
}

HWND MainWindow::CreateControl(const app::ControlDef& def, HWND parent) {
    const int id = static_cast<int>(def.id);
    switch (def.kind) {
    case ControlKind::Panel:
        return CreatePanel(std::get<ui::PanelLook>(def.look), parent, id);
    case ControlKind::Label3D:
        return ui::win32::Label3D::Create(parent, id, std::wstring(def.text), Label3DStyleOf(def));
    case ControlKind::GlowButton:
        return ui::win32::GlowButton::Create(parent, id, std::wstring(app::WindowTextOf(def)),
                                             GlowButtonStyleOf(def));
    case ControlKind::RichText:
        // An invisible stand-in keeps the text box's place, size and font until the window
        // is on screen (CreateIntroduction): the rich edit library and the four it loads
        // cost the start about a tenth of its time.
        return CreateSystemControl(L"STATIC", WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED, parent,
                                   def.id);
    case ControlKind::ProgressBar:
        return CreateProgressBar(parent, def.id);
    case ControlKind::Reflection:
    case ControlKind::Picture:
        return ui::win32::Picture::Create(parent, id, PictureStyleOf(def));
    }
    return nullptr;
}

HWND MainWindow::CreatePanel(const ui::PanelLook& look, HWND parent, int id) {
    auto panel = std::make_unique<ui::win32::PanelWindow>(look.bevel, FillColour(look.fill));
    panel->Create(parent, id);
    const HWND handle = panel->Handle();
    panels_.push_back(std::move(panel));
    return handle;
}

void MainWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    // The old fonts stay alive until every control holds its new one.
    Fonts old = fonts_;
    fonts_ = CreateFonts(dpi);
    RECT frame{0, 0, Scale(app::kClientWidth, dpi), Scale(app::kClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& def : app::MainWindowControls()) {
        const HWND control = Control(def.id);
        SetWindowPos(control, nullptr, Scale(def.rect.left, dpi), Scale(def.rect.top, dpi),
                     Scale(def.rect.width, dpi), Scale(def.rect.height, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (def.font != ControlFont::None) {
            const HFONT font = fonts_[static_cast<std::size_t>(def.font)];
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
    if (const HWND edit = Control(ControlId::reMsg)) {
        CentreLines(edit);
    }
    toolTips_.ApplyDpi(dpi);
    balloons_.SetDpi(dpi);
    DestroyFonts(old);
    RedrawWithChildren(hwnd_);
}

MainWindow::Fonts MainWindow::CreateFonts(UINT dpi) {
    Fonts fonts{};
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const auto font = static_cast<ControlFont>(i);
        if (font != ControlFont::None) {
            fonts[i] = MakeFont(app::FontLookOf(font), dpi);
        }
    }
    return fonts;
}

void MainWindow::DestroyFonts(Fonts& fonts) {
    for (HFONT& font : fonts) {
        if (font != nullptr) {
            DeleteObject(font);
            font = nullptr;
        }
    }
}

void MainWindow::ApplyColourScheme() {
    // The controls paint from the setting as last read: a theme switched on or off shows now.
    ui::win32::RereadHighContrast();
    if (const HWND edit = Control(ControlId::reMsg)) {
        ColourTextBox(edit, BackgroundOf(*app::FindControl(ControlId::reMsg)));
    }
    RedrawWithChildren(hwnd_);
}

bool MainWindow::TryFocus(HWND control) {
    if (control == nullptr || !IsWindowEnabled(control) || !IsWindowVisible(control)) {
        return false;
    }
    SetFocus(control);
    lastFocus_ = control;
    return true;
}

void MainWindow::FocusFirst() {
    for (const auto id : app::TabSequence()) {
        if (TryFocus(Control(id))) {
            return;
        }
    }
}

void MainWindow::MoveFocus(bool backwards) {
    const std::vector<ControlId> order = app::TabSequence();
    const int count = static_cast<int>(order.size());
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (Control(order[static_cast<std::size_t>(i)]) == GetFocus()) {
            current = i;
        }
    }
    if (current < 0) {
        current = backwards ? 0 : count - 1;
    }
    for (int step = 1; step <= count; ++step) {
        const int next = ((current + (backwards ? -step : step)) % count + count) % count;
        if (TryFocus(Control(order[static_cast<std::size_t>(next)]))) {
            // Keyboard use: from now on the focus cue shows.
            SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
            return;
        }
    }
}

HWND MainWindow::Control(ControlId id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

const ui::hints::HintControl* MainWindow::HintControlOf(app::ControlId id) const {
    const auto it = hintControls_.find(id);
    return it == hintControls_.end() ? nullptr : &it->second;
}

void MainWindow::SetLabelText(app::FormLabel label, const std::wstring& text) {
    const ControlId id = label == app::FormLabel::LabelTitle     ? ControlId::LabelTitle
                         : label == app::FormLabel::LabelVersion ? ControlId::LabelVersion
                                                                 : ControlId::LabelPanelCopyright;
    SetWindowTextW(Control(id), text.c_str());
}

void MainWindow::SetProgress(int position) {
    // An extraction reports many times per percent: only a new position is worth a paint.
    if (position == progress_) {
        return;
    }
    const bool backwards = position < progress_;
    progress_ = position;
    const HWND bar = Control(ControlId::ProgressBar1);
    // Some progress bars (Wine's) paint at once on every new position: the position goes in
    // with the bar's drawing held, and the bar is left to be painted whole.
    SendMessageW(bar, WM_SETREDRAW, FALSE, 0);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    SendMessageW(bar, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(bar, nullptr, backwards ? TRUE : FALSE);
    // The handlers run on this thread: paint now, not when they are done. But no faster than
    // the eye follows: a paint costs a few milliseconds (under Wine a fifth of a whole base
    // installation went to painting each percent). The ends are always painted; a position
    // left unpainted shows at the next paint, at the latest when a dialog or the outcome's
    // box appears.
    const ULONGLONG now = GetTickCount64();
    if (position <= 0 || position >= 100 || now - progressPaintedAt_ >= kProgressPaintInterval) {
        progressPaintedAt_ = now;
        UpdateWindow(bar);
    }
}

int MainWindow::ShowMessage(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    const int answer = MessageBoxW(hwnd_, text.c_str(), caption.c_str(), flags);
    if (OnMessageShown) {
        OnMessageShown(text, answer);
    }
    return answer;
}

void MainWindow::CloseForm() {
    DestroyWindow(hwnd_);
}

void MainWindow::OnCommand(WORD id, WORD code) {
    if (code != BN_CLICKED) {
        return;
    }
    if (const auto button = app::FormButtonOf(static_cast<ControlId>(id))) {
        form_.ButtonClick(*button);
    }
}

void MainWindow::KeepFocusOnDeactivation(WPARAM wParam) {
    if (LOWORD(wParam) != WA_INACTIVE) {
        return;
    }
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd_, focus)) {
        lastFocus_ = focus;
    }
}

void MainWindow::RestoreFocus() {
    // The window itself never keeps the focus: back to the last button, or the first.
    if (lastFocus_ != nullptr && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
    } else {
        FocusFirst();
    }
}

void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
    ApplyDpi(dpi);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT MainWindow::OnSystemChange(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Default(message, wParam, lParam);
    // Only top-level windows hear of new system colours: the common controls learn them here.
    if (message == WM_SYSCOLORCHANGE) {
        for (const auto& [id, control] : controls_) {
            SendMessageW(control, WM_SYSCOLORCHANGE, 0, 0);
        }
    }
    ApplyColourScheme();
    return result;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        return ui::win32::ReflectDrawItem(lParam) ? TRUE : FALSE;
    case WM_NEXTDLGCTL:
        // Sent by the buttons for Tab (wParam: backwards).
        MoveFocus(wParam != 0);
        return 0;
    case WM_ACTIVATE:
        KeepFocusOnDeactivation(wParam);
        return Default(message, wParam, lParam);
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        // Alt+F4 does what "Esce" does. While an operation waits with the window disabled,
        // closing would pull the window from under it.
        if (IsWindowEnabled(hwnd_) != FALSE) {
            form_.ButtonClick(app::FormButton::Close);
        }
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        return OnSystemChange(message, wParam, lParam);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace ludrin::win32
