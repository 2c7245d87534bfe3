// The default questions as modal dialogs of the calling thread: the standard message box
// where its button set fits, a small in-memory dialog template where it does not.

#include "platform/dialogs/zip_dialogs.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ludrin::dialogs {
namespace {

constexpr const wchar_t* kCaption = L"Confirm";
constexpr WORD kTextId = 0xFFFF; // the message text, as message boxes number it
constexpr WORD kPasswordId = 100;
// Both lie above the standard dialog ids (IDOK through IDCONTINUE) and apart from kPasswordId, so
// a button's answer cannot be taken for another id.
constexpr int kNoToAll = 101;
constexpr int kYesToAll = 102;

struct Button {
    int id;
    const wchar_t* caption;
};

// A DLGTEMPLATE with its items, built word by word; every item starts on a DWORD boundary.
class DialogTemplate {
public:
    // The header's order is fixed: the DLGTEMPLATE, then menu, class and caption, then, because
    // callers pass DS_SETFONT, the point size (8) and the face name; without DS_SETFONT in the
    // style those two would be misread as the first item.
    DialogTemplate(const std::wstring& caption, DWORD style, short width, short height,
                   WORD itemCount) {
        Align();
        const DLGTEMPLATE head{style, 0, itemCount, 0, 0, width, height};
        Append(&head, sizeof head);
        Word(0); // no menu
        Word(0); // the standard dialog class
        Text(caption);
        Word(8);
        Text(L"MS Shell Dlg");
    }

    // The 0xFFFF word marks the class as a predefined atom (button, edit or static below) rather
    // than a name; the item count given to the constructor must match the number of these calls.
    void Item(WORD id, WORD classAtom, const std::wstring& text, DWORD style, short x, short y,
              short width, short height) {
        Align();
        const DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, 0, x, y, width, height, id};
        Append(&item, sizeof item);
        Word(0xFFFF);
        Word(classAtom);
        Text(text);
        Word(0); // no creation data
    }

    // The pointer is into words_, so it stays valid only while the object lives and no further
    // Item is added.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    // Offsets are counted in words from the start of the buffer, so an odd count means the next
    // item would sit two bytes short of a DWORD boundary; one zero word pads it.
    void Align() {
        if (words_.size() % 2 != 0) {
            words_.push_back(0);
        }
    }
    void Word(WORD value) { words_.push_back(value); }
    void Text(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }
    void Append(const void* data, std::size_t size) {
        const auto* begin = static_cast<const WORD*>(data);
        words_.insert(words_.end(), begin, begin + size / sizeof(WORD));
    }

    std::vector<WORD> words_;
};

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

struct DialogState {
    bool hasPassword = false;
    std::wstring password;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // lParam is the DialogState handed to DialogBoxIndirectParamW; it is kept in DWLP_USER
        // because later messages do not carry it.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const auto* state = reinterpret_cast<DialogState*>(lParam);
        if (state->hasPassword) {
            const HWND edit = GetDlgItem(dialog, kPasswordId);
            SendMessageW(edit, EM_LIMITTEXT, kPasswordMaxLength, 0);
            // A star for each typed character, as the reader's dialog has always shown,
            // not the theme's bullet.
            SendMessageW(edit, EM_SETPASSWORDCHAR, L'*', 0);
            SetFocus(edit);
            // FALSE tells the dialog manager the focus was set here, so it does not move it to the
            // first tab stop.
            return FALSE;
        }
        return TRUE;
    }
    case WM_COMMAND:
        // Every push button ends the dialog with its own id as the answer.
        if (HIWORD(wParam) == BN_CLICKED) {
            auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
            // The field is read only on OK, so Cancel or closing leaves password empty.
            if (state != nullptr && state->hasPassword && LOWORD(wParam) == IDOK) {
                const HWND edit = GetDlgItem(dialog, kPasswordId);
                // One extra character for the terminator, then shrunk to the count copied: a typed
                // "abc" gives a 4-character buffer, GetWindowTextW answers 3, and the string ends
                // with 3 characters.
                std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                text.resize(static_cast<std::size_t>(
                    GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
                state->password = text;
            }
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // The title bar's close button answers as IDCANCEL, which the callers below turn into
        // Abort, No or no password.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

// A question with its own buttons in one row under the text; answers the pressed button's
// id, IDCANCEL when the dialog was closed otherwise.
int AskWithButtons(void* owner, const std::wstring& caption, const std::wstring& text,
                   std::initializer_list<Button> buttons, DialogState* state) {
    constexpr short kButtonWidth = 56;
    constexpr short kGap = 6;
    const short count = static_cast<short>(buttons.size());
    // Two buttons: row 2*56+6 = 118 units, width max(130, 240) = 240, first button at x =
    // (240-118)/2 = 61; four buttons: row 242, width max(254, 240) = 254, x = 6.
    const short rowWidth = static_cast<short>(count * kButtonWidth + (count - 1) * kGap);
    const short width = static_cast<short>(std::max<short>(rowWidth + 2 * kGap, 240));
    // state must not be null: it is read here and handed on to DialogProc.
    const bool password = state->hasPassword;
    const short height = password ? 74 : 64;
    DialogTemplate dialog(
        caption, DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, width,
        height, static_cast<WORD>(buttons.size() + 1 + (password ? 1 : 0)));
    dialog.Item(kTextId, kStaticClass, text, SS_LEFT, kGap, kGap,
                static_cast<short>(width - 2 * kGap), password ? 10 : 30);
    if (password) {
        dialog.Item(kPasswordId, kEditClass, L"",
                    ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kGap, 20,
                    static_cast<short>(width - 2 * kGap), 14);
    }
    short x = static_cast<short>((width - rowWidth) / 2);
    bool first = true;
    for (const Button& button : buttons) {
        dialog.Item(static_cast<WORD>(button.id), kButtonClass, button.caption,
                    (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, x,
                    static_cast<short>(height - 20), kButtonWidth, 14);
        x = static_cast<short>(x + kButtonWidth + kGap);
        first = false;
    }
    const INT_PTR answer =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), static_cast<HWND>(owner),
                                DialogProc, reinterpret_cast<LPARAM>(state));
    // DialogBoxIndirectParamW answers -1 when the dialog cannot be made; that and 0 both become
    // IDCANCEL.
    return answer <= 0 ? IDCANCEL : static_cast<int>(answer);
}

} // namespace

FailureAnswer AskProcessingFailure(void* owner, const std::wstring& errorMessage) {
    // The standard box has this exact button set, so no template is needed; any other result, a
    // failed box included, counts as Abort.
    switch (MessageBoxW(static_cast<HWND>(owner), ProcessingFailureText(errorMessage).c_str(),
                        kCaption, MB_ABORTRETRYIGNORE | MB_ICONWARNING)) {
    case IDRETRY:
        return FailureAnswer::Retry;
    case IDIGNORE:
        return FailureAnswer::Ignore;
    default:
        return FailureAnswer::Abort;
    }
}

FailureAnswer AskAbortOrIgnore(void* owner, const std::wstring& errorMessage) {
    DialogState state;
    // No standard box offers Abort and Ignore without Retry, hence the built dialog; closing it
    // answers Abort.
    const int answer = AskWithButtons(owner, kCaption, errorMessage,
                                      {{IDABORT, L"&Abort"}, {IDIGNORE, L"&Ignore"}}, &state);
    return answer == IDIGNORE ? FailureAnswer::Ignore : FailureAnswer::Abort;
}

OverwriteAnswer AskOverwrite(void* owner, const std::wstring& destFileName,
                             const std::wstring& sourceFileName) {
    DialogState state;
    const int answer = AskWithButtons(
        owner, kCaption, OverwriteText(destFileName, sourceFileName),
        {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {kNoToAll, L"N&o to All"}, {kYesToAll, L"Yes to &All"}},
        &state);
    switch (answer) {
    case IDYES:
        return OverwriteAnswer::Yes;
    case kNoToAll:
        return OverwriteAnswer::NoToAll;
    case kYesToAll:
        return OverwriteAnswer::YesToAll;
    default:
        // Closing the dialog (IDCANCEL) lands here as No.
        return OverwriteAnswer::No;
    }
}

std::optional<std::wstring> AskPassword(void* owner, const std::wstring& entryName) {
    // Owned like every other question, so the window's buttons rest while it is open; it is
    // still centred on the screen (DS_CENTER centres on the owner's monitor).
    DialogState state;
    state.hasPassword = true;
    const int answer = AskWithButtons(owner, PasswordCaption(entryName), kPasswordLabel,
                                      {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}, &state);
    // Cancel or closing gives no password; OK with an empty field gives an empty string.
    if (answer != IDOK) {
        return std::nullopt;
    }
    return state.password;
}

} // namespace ludrin::dialogs
