// The real main window in this process, read as a screen reader reads it: through the
// accessible objects the system makes for each control (across processes Wine's proxy for
// them fails, so the window lives here).
#include "app/main_window_layout.hpp"
#include "app/win32/form_resource_win32.hpp"
#include "app/win32/main_window.hpp"
#include "platform/text/utf.hpp"
#include "support/test_arguments.hpp"
#include "ui/hints/win32/balloon_window_win32.hpp"

#include <windows.h>

#include <commctrl.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ludrin::win32 {
namespace {

using app::ControlId;
using app::ControlKind;

// What a screen reader gets for a control; role and state stay 0 when they can't be read.
struct Accessible {
    std::wstring name;
    long role = 0;
    long state = 0;
};

// Name and role of the window's client object, as a screen reader asks for them.
std::optional<Accessible> ReadAccessible(HWND window) {
    // Asks the system for the control's client object; nullopt if the call fails or returns no
    // object, so the tests can tell a missing object from an empty name.
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return std::nullopt;
    }
    // CHILDID_SELF asks about the object itself rather than one of its children.
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Accessible result;
    BSTR name = nullptr;
    // Only S_OK counts, so a success code without a name leaves the name empty. The BSTR is copied
    // by its length and then freed.
    if (object->get_accName(self, &name) == S_OK && name != nullptr) {
        result.name.assign(name, SysStringLen(name));
        SysFreeString(name);
    }
    VARIANT role;
    VariantInit(&role);
    // A role given as a string rather than a number is ignored and stays 0.
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
        result.role = role.lVal;
    }
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4) {
        result.state = state.lVal;
    }
    // Releases the one reference AccessibleObjectFromWindow gave; every field was already copied.
    object->Release();
    return result;
}

std::wstring RoleText(long role) {
    // Zero-filled, so the result is an empty string if no text is written.
    wchar_t text[128]{};
    GetRoleTextW(static_cast<DWORD>(role), text, 128);
    return text;
}

// Prints what was read to the test log for a person to see; it checks nothing.
void Report(std::wstring_view who, const Accessible& read) {
    std::cout << text::WideToUtf8(std::wstring(who)) << ": \"" << text::WideToUtf8(read.name)
              << "\" (" << text::WideToUtf8(RoleText(read.role)) << ")\n";
}

// Lets the window handle what its creation and a click queued.
void Pump() {
    // Twenty rounds of emptying the queue with 10 ms pauses between them, so messages posted while
    // earlier ones were handled also get handled.
    MSG msg;
    for (int round = 0; round < 20; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

class MainWindowAccessibility : public ::testing::Test {
protected:
    // Runs once: every test shares this one window. The balloon test closes it, so that test must
    // stay last.
    static void SetUpTestSuite() {
        // A single-threaded apartment for the accessibility calls made on this thread.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The installer's own payload, read from the built executable as a data file.
        installer_ = LoadLibraryExW(testing::Argument(L"installer").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(installer_, nullptr);
        const auto form = FindFormResource(installer_);
        ASSERT_TRUE(form.has_value());
        // The window is built from the form found in the module and owned through the raw pointer
        // until TearDownTestSuite deletes it.
        window_ = std::make_unique<MainWindow>(*form).release();
        ASSERT_TRUE(window_->Create(SW_SHOWNORMAL));
        Pump();
    }

    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
        // Freed only after the window built from its resource has been deleted.
        FreeLibrary(installer_);
        CoUninitialize();
    }

    // Walks every descendant of the main window and keeps the first whose control ID matches;
    // returns nullptr if none does. The lambda captures nothing, so it converts to the callback
    // type.
    static HWND FindControlWindow(ControlId id) {
        struct Search {
            int id;
            HWND found;
        } search{static_cast<int>(id), nullptr};
        EnumChildWindows(
            window_->Handle(),
            [](HWND child, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                if (GetDlgCtrlID(child) == s->id) {
                    s->found = child;
                    // FALSE stops the walk at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    static inline HMODULE installer_ = nullptr;
    static inline MainWindow* window_ = nullptr;
};

TEST_F(MainWindowAccessibility, EveryFocusableControlHasANameAndIsFocusable) {
    const auto sequence = app::TabSequence();
    ASSERT_FALSE(sequence.empty());
    for (const ControlId id : sequence) {
        const app::ControlDef* def = app::FindControl(id);
        ASSERT_NE(def, nullptr);
        const std::string name = text::WideToUtf8(def->name);
        const HWND control = FindControlWindow(id);
        ASSERT_NE(control, nullptr) << name;
        const auto read = ReadAccessible(control);
        ASSERT_TRUE(read.has_value()) << name << ": no accessible object";
        Report(def->name, *read);
        EXPECT_FALSE(read->name.empty()) << name << " has no name";
        // A caption names its button; an image-only button is named by its hint.
        EXPECT_EQ(read->name, app::WindowTextOf(*def)) << name;
        // Windows' proxy for buttons says push button; Wine's generic one says client.
        EXPECT_TRUE(read->role == ROLE_SYSTEM_PUSHBUTTON || read->role == ROLE_SYSTEM_CLIENT)
            << name << ": " << text::WideToUtf8(RoleText(read->role));
        // Each control in the tab sequence must report itself as focusable.
        EXPECT_NE(read->state & STATE_SYSTEM_FOCUSABLE, 0) << name << " is not focusable";
    }
}

TEST_F(MainWindowAccessibility, LabelsAreReadWithTheirTexts) {
    for (const auto& def : app::MainWindowControls()) {
        // Only Label3D controls are checked; every other kind is skipped.
        if (def.kind != ControlKind::Label3D) {
            continue;
        }
        const HWND label = FindControlWindow(def.id);
        ASSERT_NE(label, nullptr);
        const auto read = ReadAccessible(label);
        ASSERT_TRUE(read.has_value()) << text::WideToUtf8(def.name);
        Report(def.name, *read);
        EXPECT_FALSE(read->name.empty()) << text::WideToUtf8(def.name);
    }
}

TEST_F(MainWindowAccessibility, TheProgressBarTakesEveryPositionAndShowsItAtTheNextPaint) {
    const HWND bar = FindControlWindow(ControlId::ProgressBar1);
    ASSERT_NE(bar, nullptr);
    // Receives the region still waiting to be painted; the tests only check whether one exists.
    RECT pending{};
    // What the bar shows: the pixel a tenth and nine tenths along its middle line.
    const auto shown = [bar](int tenths) {
        RECT client{};
        GetClientRect(bar, &client);
        const HDC dc = GetDC(bar);
        const COLORREF colour = GetPixel(dc, client.right * tenths / 10, client.bottom / 2);
        ReleaseDC(bar, dc);
        return colour;
    };
    window_->SetProgress(0);
    Pump();
    const COLORREF empty9 = shown(9);
    window_->SetProgress(100);
    Pump();
    const COLORREF full1 = shown(1);
    // If the full bar matched the empty colour at nine tenths, the later comparisons would prove
    // nothing.
    ASSERT_NE(shown(9), empty9) << "a full bar does not show";
    // Back from a full bar: the new position shows, not the full bar drawn before.
    window_->SetProgress(57);
    Pump();
    EXPECT_EQ(shown(9), empty9);
    EXPECT_EQ(shown(1), full1);
    // Each pair jumps to an end first (100, then 0) and then to a middle value (1, then 57).
    for (const auto& [end, middle] : {std::pair{100, 1}, std::pair{0, 57}}) {
        window_->SetProgress(end);
        // Right after an end is set, no region may be left waiting to be painted.
        EXPECT_FALSE(GetUpdateRect(bar, &pending, FALSE)) << "the end " << end << " waits";
        window_->SetProgress(middle);
        // The new position is readable at once, before any paint has run.
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), middle);
        EXPECT_TRUE(IsWindowVisible(bar)) << "drawing left held";
        Pump();
        EXPECT_FALSE(GetUpdateRect(bar, &pending, FALSE)) << middle << " never painted";
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), middle);
    }
}

TEST_F(MainWindowAccessibility, AnOpenBalloonIsReadWithItsMessage) {
    // A click on the help button opens the balloon, which is found as a top-level window of its
    // own class.
    const HWND help = FindControlWindow(ControlId::btnHelpBase);
    ASSERT_NE(help, nullptr);
    SendMessageW(help, BM_CLICK, 0, 0);
    Pump();
    const HWND balloon =
        FindWindowExW(nullptr, nullptr, ui::hints::win32::BalloonWindowWin32::kClassName, nullptr);
    ASSERT_NE(balloon, nullptr) << "no balloon opened";
    ASSERT_TRUE(IsWindowVisible(balloon));
    const auto read = ReadAccessible(balloon);
    ASSERT_TRUE(read.has_value());
    Report(L"balloon", *read);
    wchar_t text[4096]{};
    GetWindowTextW(balloon, text, 4096);
    EXPECT_FALSE(read->name.empty());
    // The accessible name must be exactly the balloon's window text.
    EXPECT_EQ(read->name, text);
    // Esce hides it with the window.
    SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(balloon) && IsWindowVisible(balloon)) << "the balloon outlived Alt+F4";
    EXPECT_FALSE(IsWindow(window_->Handle()));
}

} // namespace
} // namespace ludrin::win32
