/*
 * Drives an installer process from the test process through plain Win32 calls. InstallerProcess
 * starts it with CreateProcessW and keeps its PROCESS_INFORMATION, which serves waiting, reading
 * the exit code and the kill in the destructor. It finds the process's visible top-level windows
 * by enumerating every desktop window and matching the owning process id. The free functions work
 * on any handle found that way: they read text, class and rectangle, list descendants, post clicks
 * and message-box answers, and type keys with SendInput. Most waits share one helper that re-tests
 * a condition every 50 ms until a steady-clock deadline.
 */
#include "e2e/installer_driver.hpp"

#include <commctrl.h>

#include <iterator>
#include <stdexcept>
#include <thread>

namespace ludrin::e2e {
namespace {

// The predicate is tested before the deadline check, so a zero timeout still tests it once, and a
// condition met on the last poll counts. Callers rely on each call to store the handle they are
// looking for.
template <typename Predicate> bool WaitUntil(std::chrono::milliseconds timeout, Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Carries the criteria into FindTopLevelProc through the LPARAM and brings the result back; found
// stays null when no window matches.
struct TopLevelSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first match, so with several candidates the result is
// the first in the order EnumWindows reports them.
BOOL CALLBACK FindTopLevelProc(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TopLevelSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->processId && IsWindowVisible(window) &&
        (search->className == nullptr || ClassName(window) == search->className)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The caption is held by reference, so the struct must not outlive the string given to
// WaitForMessageBoxTitled.
struct CaptionSearch {
    const std::wstring& caption;
    HWND found;
};

// Unlike FindTopLevelProc, this ignores the process id, so it accepts a box of any process whose
// class and exact caption match.
BOOL CALLBACK FindCaptionProc(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<CaptionSearch*>(param);
    if (IsWindowVisible(window) && ClassName(window) == L"#32770" &&
        WindowText(window) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

MessageBoxInfo InfoOf(HWND box) {
    // The text appears once the box has finished its own layout.
    HWND text = nullptr;
    // The wait's result is ignored: if the control never appears, text stays null and the info
    // carries an empty text instead of failing.
    WaitUntil(2s, [&] { return (text = GetDlgItem(box, 0xFFFF)) != nullptr; });
    return MessageBoxInfo{box, WindowText(box), text ? WindowText(text) : std::wstring(),
                          GetWindow(box, GW_OWNER)};
}

// Returning TRUE keeps the enumeration going, and EnumChildWindows visits descendants at every
// depth, not only direct children.
BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
    auto* controls = reinterpret_cast<std::vector<ControlInfo>*>(param);
    controls->push_back({window, GetDlgCtrlID(window), ClassName(window), WindowText(window),
                         RectInParent(window)});
    return TRUE;
}

} // namespace

// The wait also ends once the process has exited, so an installer that dies early does not hold
// the test for the whole timeout; mainWindow_ then stays null for the caller to check.
InstallerProcess::InstallerProcess(const std::wstring& exePath, std::chrono::milliseconds timeout) {
    Start(exePath);
    WaitUntil(timeout, [&] {
        mainWindow_ = FindTopLevel(L"TFormMain");
        return mainWindow_ != nullptr || WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0;
    });
    // The window shows before its last control is made: the tests look once it waits for
    // input, as a user's first click would.
    if (mainWindow_ != nullptr) {
        WaitForInputIdle(info_.hProcess, static_cast<DWORD>(timeout.count()));
    }
}

InstallerProcess::InstallerProcess(const std::wstring& exePath, StartOnly,
                                   const std::wstring& arguments) {
    Start(exePath, arguments);
}

void InstallerProcess::Start(const std::wstring& exePath, const std::wstring& arguments) {
    // The path is quoted so that spaces in it stay in one token; for example, C:\My Dir\setup.exe
    // with /S becomes "C:\My Dir\setup.exe" /S.
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // data() gives a writable buffer, which CreateProcessW requires for the command line because
    // it may modify it.
    if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info_)) {
        throw std::runtime_error("cannot start the installer (error " +
                                 std::to_string(GetLastError()) + ")");
    }
}

InstallerProcess::~InstallerProcess() {
    if (info_.hProcess != nullptr) {
        // A zero-timeout wait that times out means the process still runs; the kill is then given
        // up to five seconds before the handles are closed.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

// nullopt covers a failed wait as well as a timeout. The exit code is read only once the handle is
// signalled, so it is final.
std::optional<DWORD> InstallerProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// The installer is polled in 10 ms slices. windowSeen records any visible top-level window of the
// process, whatever its class. On timeout exitCode stays empty, and the InstallerProcess
// destructor kills the process that is still running.
UnattendedOutcome RunToExit(const std::wstring& exePath, const std::wstring& arguments,
                            std::chrono::milliseconds timeout) {
    InstallerProcess installer(exePath, StartOnly{}, arguments);
    UnattendedOutcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!outcome.exitCode && std::chrono::steady_clock::now() < deadline) {
        if (installer.FindTopLevel(nullptr) != nullptr) {
            outcome.windowSeen = true;
        }
        outcome.exitCode = installer.WaitForExit(10ms);
    }
    return outcome;
}

HWND InstallerProcess::FindTopLevel(const wchar_t* className) const {
    TopLevelSearch search{info_.dwProcessId, className, nullptr};
    EnumWindows(FindTopLevelProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::optional<MessageBoxInfo>
InstallerProcess::WaitForMessageBox(std::chrono::milliseconds timeout) const {
    HWND box = nullptr;
    // Any visible top-level window of the process with this class counts, whether it has an owner
    // or not.
    if (!WaitUntil(timeout, [&] { return (box = FindTopLevel(L"#32770")) != nullptr; })) {
        return std::nullopt;
    }
    return InfoOf(box);
}

std::optional<MessageBoxInfo> WaitForMessageBoxTitled(const std::wstring& caption,
                                                      std::chrono::milliseconds timeout) {
    // The struct is reused across polls; found is set only on a hit, so once set it ends the wait.
    CaptionSearch search{caption, nullptr};
    if (!WaitUntil(timeout, [&] {
            EnumWindows(FindCaptionProc, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        })) {
        return std::nullopt;
    }
    return InfoOf(search.found);
}

std::vector<ControlInfo> ListControls(HWND root) {
    std::vector<ControlInfo> controls;
    EnumChildWindows(root, CollectChild, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// Returns the first descendant with the id in enumeration order, or null when there is none.
HWND FindControl(HWND root, int id) {
    for (const auto& control : ListControls(root)) {
        if (control.id == id) {
            return control.handle;
        }
    }
    return nullptr;
}

std::wstring WindowText(HWND window) {
    // WM_GETTEXT works across processes, also for controls of another program.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One element more than the reported length leaves room for the terminating null. The resize
    // then drops that null and any shortfall: a length of 5 gives a buffer of 6, 5 characters are
    // copied, and the string ends with size 5.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring ClassName(HWND window) {
    // The zeroed buffer makes a failed call return an empty name.
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

RECT RectInParent(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    // The cast treats RECT as two consecutive POINTs, top-left and bottom-right, so both corners
    // map into the parent's client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Click(HWND button) {
    // The message is posted, so this returns before the button reacts; callers wait for the effect
    // themselves.
    PostMessageW(button, BM_CLICK, 0, 0);
}

void Answer(const MessageBoxInfo& box, int buttonId) {
    // Sends the notification a button would send its box, with the button's handle as lParam,
    // which is null if the box has no button with that id.
    PostMessageW(box.handle, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box.handle, buttonId)));
    // A modal loop notices that its dialog has ended only at its next message.
    PostMessageW(box.handle, WM_NULL, 0, 0);
}

bool AnswerAndWait(const MessageBoxInfo& box, int buttonId) {
    Answer(box, buttonId);
    return WaitUntilClosed(box.handle);
}

int ProgressPosition(HWND progressBar) {
    return static_cast<int>(SendMessageW(progressBar, PBM_GETPOS, 0, 0));
}

// Down events follow the chord order and up events the reverse, so {VK_MENU, VK_F4} gives Alt
// down, F4 down, F4 up, Alt up. One SendInput call keeps other input from coming between them.
void PressKeys(HWND foreground, std::initializer_list<WORD> chord) {
    SetForegroundWindow(foreground);
    std::vector<INPUT> inputs;
    const auto key = [&inputs](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const WORD vk : chord) {
        key(vk, false);
    }
    for (auto it = std::rbegin(chord); it != std::rend(chord); ++it) {
        key(*it, true);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // The keys reach the window's queue asynchronously: give its thread time to take them.
    Sleep(300);
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Focus belongs to the thread, so the query goes to the GUI thread that owns the window; null
    // means the query failed or that thread has no focus window.
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) != FALSE
               ? info.hwndFocus
               : nullptr;
}

bool WaitUntilClosed(HWND window, std::chrono::milliseconds timeout) {
    // IsWindow turns false once the box is destroyed, which is how an answered box is seen as
    // closed.
    return WaitUntil(timeout, [&] { return !IsWindow(window); });
}

std::vector<int> MessageBoxButtons(const MessageBoxInfo& box) {
    std::vector<int> ids;
    for (const auto& control : ListControls(box.handle)) {
        // Only visible children of the Button class count, in ListControls order.
        if (control.className == L"Button" && IsWindowVisible(control.handle)) {
            ids.push_back(control.id);
        }
    }
    return ids;
}

} // namespace ludrin::e2e
