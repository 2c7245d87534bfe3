// A throw in one of our window procedures never unwinds through the system's frames: the
// message gets the answer its window class would give, and the window and its object live on.
#include "ui/controls/win32/base_window.hpp"
#include "ui/controls/win32/owner_draw.hpp"
#include "ui/controls/win32/subclassed_control.hpp"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace ludrin::ui::win32 {
namespace {

// Answered by the object itself: it is still attached and working.
constexpr UINT kPing = WM_APP + 1;
// Only the object's handler returns this value, so receiving it shows the object is still attached
// after a throw.
constexpr LRESULT kPong = 42;

// Lives on the test's stack, so it outlives the control and can report its deletion.
struct ControlRecord {
    UINT throwsOn = 0;
    bool deleted = false;
};

// Fails on the one message it is told, and says when it goes.
class ThrowingControl {
public:
    // Built with the record the test passes to Subclassed<ThrowingControl>::Create.
    ThrowingControl(HWND window, ControlRecord* record) : hwnd_(window), record_(record) {}
    ~ThrowingControl() { record_->deleted = true; }
    ThrowingControl(const ThrowingControl&) = delete;
    ThrowingControl& operator=(const ThrowingControl&) = delete;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == record_->throwsOn) {
            throw std::runtime_error("the handler failed");
        }
        if (message == kPing) {
            return kPong;
        }
        // Anything the handler doesn't answer goes down the subclass chain to the class's own
        // procedure.
        return DefSubclassProc(hwnd_, message, wParam, lParam);
    }

private:
    HWND hwnd_;
    ControlRecord* record_;
};

TEST(MessageBarrier, SubclassedControlAnswersAsItsClassWhenItsHandlerThrows) {
    const struct {
        const char* name;
        const wchar_t* className;
        DWORD style;
        UINT message;
        WPARAM wParam;
        const wchar_t* text; // WM_SETTEXT's
    } cases[] = {
        {"a static's text length", WC_STATICW, SS_LEFT, WM_GETTEXTLENGTH, 0, nullptr},
        {"a button's dialog code", WC_BUTTONW, BS_PUSHBUTTON, WM_GETDLGCODE, 0, nullptr},
        {"a static's new text", WC_STATICW, SS_LEFT, WM_SETTEXT, 0, L"Nuovo"},
        {"a button's new check", WC_BUTTONW, BS_AUTOCHECKBOX, BM_SETCHECK, BST_CHECKED, nullptr},
    };
    // Each case compares the throwing control with a plain control of the same class that has no
    // object.
    for (const auto& c : cases) {
        const auto send = [&c](HWND window) {
            return SendMessageW(window, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text));
        };
        // The same control without an object: the answer the class gives.
        const HWND plain =
            CreateWindowExW(0, c.className, L"Ludrin", WS_POPUP | c.style, 0, 0, 80, 20, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
        ControlRecord record{.throwsOn = c.message};
        const HWND window = Subclassed<ThrowingControl>::Create(
            c.className, L"Ludrin", WS_POPUP | c.style, nullptr, 0, &record);
        ASSERT_NE(plain, nullptr) << c.name;
        ASSERT_NE(window, nullptr) << c.name;

        // The throwing message must get the same answer the plain control's class gives.
        EXPECT_EQ(send(window), send(plain)) << c.name;
        // For WM_SETTEXT, the text must still change as it does on the plain control, so the class
        // handled the message.
        EXPECT_EQ(WindowText(window), WindowText(plain)) << c.name;
        EXPECT_EQ(SendMessageW(window, BM_GETCHECK, 0, 0), SendMessageW(plain, BM_GETCHECK, 0, 0))
            << c.name;
        // The object still answers after its throw.
        EXPECT_EQ(SendMessageW(window, kPing, 0, 0), kPong) << c.name;

        DestroyWindow(plain);
        DestroyWindow(window);
        // Destroying the window must delete the attached object.
        EXPECT_TRUE(record.deleted) << c.name;
    }
}

class ThrowingWindow : public BaseWindow<ThrowingWindow> {
public:
    static constexpr const wchar_t* kClassName = L"LudrinThrowingWindow";

    HWND Create(const wchar_t* text) {
        Register(kClassName);
        // Passes the object as the creation parameter, through which BaseWindow reaches it.
        return CreateWindowExW(0, kClassName, text, WS_POPUP, 0, 0, 80, 20, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_GETTEXTLENGTH) {
            throw std::runtime_error("the handler failed");
        }
        if (message == kPing) {
            return kPong;
        }
        // Messages the object doesn't answer go to the base class's default handling.
        return Default(message, wParam, lParam);
    }
};

TEST(MessageBarrier, WindowGetsTheDefaultAnswerWhenItsHandlerThrows) {
    ThrowingWindow object;
    const HWND window = object.Create(L"Ludrin");
    ASSERT_NE(window, nullptr);
    // The throw is answered as the default procedure would answer: 6, the length of "Ludrin".
    EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 6);
    EXPECT_EQ(SendMessageW(window, kPing, 0, 0), kPong);
    DestroyWindow(window);
    // After destruction the object no longer holds the handle.
    EXPECT_EQ(object.Handle(), nullptr);
}

} // namespace
} // namespace ludrin::ui::win32
