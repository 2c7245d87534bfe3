// Extraction with the Windows backends under Wine: the default dialogs, found and answered
// from another thread as a user would (their texts, buttons and what each answer does),
// and the file primitives: attributes, times and names that would leave the base folder.

#include "platform/dialogs/zip_dialogs.hpp"
#include "platform/fs/fs.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_writer.hpp"
#include "zip/zip_reader.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ludrin::zip {
namespace {

using ludrin::testing::MakeEntry;
using ludrin::testing::ReadFile;
using ludrin::testing::TempDir;
using ludrin::testing::TextBytes;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

// Control ID that the answerer treats as the password edit field. Only a dialog with a child of
// this ID gets its style and limit recorded and the answer's text typed in.
constexpr int kPasswordField = 100;

struct Answer {
    // Control ID of the button to press, posted to the dialog as a BN_CLICKED command.
    int button;
    std::wstring typed; // put into the password field first, when not empty
};

// What one dialog showed.
struct Seen {
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons;
    // fieldStyle and fieldLimit stay 0 when the dialog has no kPasswordField child, and owner
    // stays null for an unowned dialog.
    LONG_PTR fieldStyle = 0;
    LRESULT fieldLimit = 0;
    HWND owner = nullptr;
};

// The buffer is sized to the text length plus one, because GetWindowTextW writes a null. It is
// then cut to the count actually copied, so the result has no trailing null, and a window without
// text gives an empty string.
std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Walks the top-level windows and stops at the first visible one that belongs to this process and
// has the standard dialog class "#32770". The capture-free lambda converts to the callback type,
// so the result comes back through the Search passed as LPARAM.
HWND FindDialog() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t cls[32] = {};
            GetClassNameW(window, cls, 32);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                std::wstring(cls) == L"#32770") {
                reinterpret_cast<Search*>(context)->found = window;
                // Returning FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Answers the dialogs of this process in turn, from its own thread.
class DialogAnswerer {
public:
    // thread_ is declared last, so answers_, seen_ and stop_ are fully built before Run starts on
    // the new thread.
    explicit DialogAnswerer(std::vector<Answer> answers)
        : answers_(std::move(answers)), thread_([this] { Run(); }) {}
    // Setting stop_ ends any wait loop in Run, and join waits for it. An answerer must therefore
    // be destroyed only after the operation that shows its dialogs has returned.
    ~DialogAnswerer() {
        stop_ = true;
        thread_.join();
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Valid after the operation that showed the dialogs has returned.
    const std::vector<Seen>& seen() const { return seen_; }

private:
    // Answers are used strictly in order. If no dialog appears within 30 seconds (polled every 50
    // ms), the remaining answers are dropped, and the test sees fewer entries in seen().
    void Run() {
        for (const Answer& answer : answers_) {
            HWND dialog = nullptr;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!stop_ && dialog == nullptr && std::chrono::steady_clock::now() < until) {
                dialog = FindDialog();
                if (dialog == nullptr) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
            if (dialog == nullptr) {
                return;
            }
            // Gives the dialog time to create its child controls before they are read.
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // fully built
            Seen seen;
            seen.caption = TextOf(dialog);
            seen.owner = GetWindow(dialog, GW_OWNER);
            seen.text = TextOf(GetDlgItem(dialog, 0xFFFF));
            // Buttons are recorded in the order of this probe list, not their order on screen,
            // which is why the expected vectors follow it.
            for (const int id :
                 {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, 101, 102}) {
                if (GetDlgItem(dialog, id) != nullptr) {
                    seen.buttons.push_back(id);
                }
            }
            // The text is typed before the click is posted, so the dialog already holds it when it
            // handles the button.
            if (const HWND field = GetDlgItem(dialog, kPasswordField)) {
                seen.fieldStyle = GetWindowLongPtrW(field, GWL_STYLE);
                seen.fieldLimit = SendMessageW(field, EM_GETLIMITTEXT, 0, 0);
                SetWindowTextW(field, answer.typed.c_str());
            }
            seen_.push_back(seen);
            // PostMessageW returns without waiting for the dialog's handler. The lParam carries
            // the button's own handle.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, answer.button)));
            // Waits until the dialog is destroyed. Otherwise the next search could find the same
            // closing dialog and answer it a second time.
            while (!stop_ && IsWindow(dialog)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }

    std::vector<Answer> answers_;
    std::vector<Seen> seen_;
    // Written by the test thread in the destructor and read by Run on its own thread, hence
    // atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class ZipExtractWin : public ::testing::Test {
protected:
    // Writes the planned archive, opens it, and points BaseDir at temp/out, where the extraction
    // tests look for results.
    void Open(std::vector<ZipEntryPlan> entries) {
        ZipArchivePlan plan;
        plan.entries = std::move(entries);
        WriteFile(temp / "archive.zip", ludrin::testing::WriteZip(plan));
        archiver.Name = "Archiver";
        archiver.FileName = Wide(temp / "archive.zip");
        archiver.OpenArchive(kOpenModeReadDenyWrite);
        archiver.BaseDir = Wide(temp / "out");
    }
    std::filesystem::path out() const { return temp / "out"; }

    TempDir temp;
    TZipReader archiver;
};

// The stored check sum is replaced, so the 4000 bytes of data no longer match it. Every attempt on
// this entry fails the same way, which makes Retry bring the dialog back.
ZipEntryPlan Corrupt(const std::string& name) {
    ZipEntryPlan entry = MakeEntry(name, TextBytes(4000, 2));
    entry.crc = 0xBADC0DE;
    return entry;
}

TEST_F(ZipExtractWin, TheFailureDialogRetriesIgnoresAndAborts) {
    Open({MakeEntry("a.txt", "a"), Corrupt("bad.txt"), MakeEntry("c.txt", "c"), Corrupt("bad2.txt"),
          MakeEntry("e.txt", "e")});
    // Trace: a.txt extracts; bad.txt fails and Retry tries it again; it fails again and Ignore
    // moves on; c.txt extracts; bad2.txt fails and Abort stops the batch before e.txt. That makes
    // three dialogs for five entries.
    DialogAnswerer answerer(std::vector<Answer>{{IDRETRY, {}}, {IDIGNORE, {}}, {IDABORT, {}}});
    archiver.ExtractFiles(L"*.*", 10431);

    const std::wstring text = L"Archiver: Invalid size or check sum of file or unsupported "
                              L"compression format - Native error: 00008. File processing "
                              L"error, possibly disk is full";
    ASSERT_EQ(answerer.seen().size(), 3u);
    for (const Seen& seen : answerer.seen()) {
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.buttons, (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
    }
    // Retry decoded bad.txt again, Ignore went on to c.txt, Abort ended before e.txt.
    EXPECT_TRUE(std::filesystem::exists(out() / "a.txt"));
    EXPECT_TRUE(std::filesystem::exists(out() / "c.txt"));
    EXPECT_FALSE(std::filesystem::exists(out() / "bad.txt"));
    EXPECT_FALSE(std::filesystem::exists(out() / "bad2.txt"));
    EXPECT_FALSE(std::filesystem::exists(out() / "e.txt"));
    EXPECT_TRUE(archiver.LastBatch().aborted);
    // The count is 2, not 3, although there were three failures: bad.txt's retried failure counts
    // once.
    EXPECT_EQ(archiver.LastBatch().failed, 2u);
}

TEST_F(ZipExtractWin, TheAbortIgnoreDialogHasOnlyThoseButtons) {
    // Each pass makes a new answerer, so its thread and its seen() list cover only that one
    // dialog.
    for (const auto& [button, expected] : {std::pair{IDIGNORE, dialogs::FailureAnswer::Ignore},
                                           std::pair{IDABORT, dialogs::FailureAnswer::Abort}}) {
        DialogAnswerer answerer(std::vector<Answer>{{button, {}}});
        EXPECT_EQ(dialogs::AskAbortOrIgnore(nullptr, L"File name is too long: \r\n\"x\""),
                  expected);
        ASSERT_EQ(answerer.seen().size(), 1u);
        EXPECT_EQ(answerer.seen()[0].text, L"File name is too long: \r\n\"x\"");
        // Retry is missing here, unlike in the extraction failure dialog.
        EXPECT_EQ(answerer.seen()[0].buttons, (std::vector<int>{IDABORT, IDIGNORE}));
    }
}

// All three targets already exist with "old". No keeps x.txt, and Yes to All overwrites y.txt and
// then z.txt without another dialog, leaving the mode at omAlways.
TEST_F(ZipExtractWin, TheOverwriteDialogAndYesToAll) {
    Open({MakeEntry("x.txt", "new"), MakeEntry("y.txt", "new"), MakeEntry("z.txt", "new")});
    for (const char* name : {"x.txt", "y.txt", "z.txt"}) {
        WriteFile(out() / name, "old");
    }
    archiver.Options.OverwriteMode = TZipOverwriteMode::omPrompt;
    DialogAnswerer answerer(std::vector<Answer>{{IDNO, {}}, {102 /* Yes to All */, {}}});
    archiver.ExtractFiles(L"*.*", 10431);

    ASSERT_EQ(answerer.seen().size(), 2u);
    EXPECT_EQ(answerer.seen()[0].text,
              L"Overwrite file \"" + Wide(out() / "x.txt") + L"\" with \"x.txt\"");
    // Four buttons in the answerer's probe order, with 101 and 102 after Yes and No.
    EXPECT_EQ(answerer.seen()[0].buttons, (std::vector<int>{IDYES, IDNO, 101, 102}));
    EXPECT_EQ(ReadFile(out() / "x.txt"), "old");
    EXPECT_EQ(ReadFile(out() / "y.txt"), "new");
    EXPECT_EQ(ReadFile(out() / "z.txt"), "new"); // not asked again
    EXPECT_EQ(archiver.Options.OverwriteMode, TZipOverwriteMode::omAlways);
}

TEST_F(ZipExtractWin, ThePasswordDialog) {
    ZipEntryPlan secret = MakeEntry("secret.txt", "hidden");
    secret.password = "pw";
    Open({secret});
    {
        DialogAnswerer answerer(std::vector<Answer>{{IDCANCEL, L"pw"}});
        archiver.ExtractFiles(L"*.*", 10431);
        ASSERT_EQ(answerer.seen().size(), 1u);
        // Cancelling counts the entry as skipped, even though the correct password was typed into
        // the field.
        EXPECT_EQ(archiver.LastBatch().skipped, 1u);
        EXPECT_FALSE(std::filesystem::exists(out() / "secret.txt"));
    }
    // Owned by the window that owns the archive's dialogs: its buttons rest meanwhile.
    const HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 100, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    archiver.DialogOwner = window;
    // The wrong password fails and brings the password dialog back a second time, so two answers
    // are needed. Only the first dialog's details are checked.
    DialogAnswerer answerer(std::vector<Answer>{{IDOK, L"wrong"}, {IDOK, L"pw"}});
    archiver.ExtractFiles(L"*.*", 10431);
    // Cleared before the window is destroyed, so the archiver never holds a destroyed owner.
    archiver.DialogOwner = nullptr;
    DestroyWindow(window);
    ASSERT_EQ(answerer.seen().size(), 2u);
    const Seen& seen = answerer.seen()[0];
    EXPECT_EQ(seen.owner, window);
    EXPECT_EQ(seen.caption, L"Password for \"secret.txt\"");
    EXPECT_EQ(seen.text, L"Enter password: ");
    EXPECT_EQ(seen.buttons, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_NE(seen.fieldStyle & ES_PASSWORD, 0);
    // The field accepts at most 255 characters.
    EXPECT_EQ(seen.fieldLimit, 255);
    EXPECT_EQ(ReadFile(out() / "secret.txt"), "hidden");
    EXPECT_TRUE(archiver.LastBatch().Complete());
}

TEST_F(ZipExtractWin, AttributesTimesAndNamesOutsideTheBaseFolder) {
    ZipEntryPlan hidden = MakeEntry("dir/hidden.txt", "h");
    // The low byte carries the DOS attributes that are checked below: read-only, hidden and
    // archive.
    hidden.externalAttr = 0x81A40000 | 0x23; // Unix mode bits above the DOS ones
    // The DOS date packs the year minus 1980 from bit 9, the month from bit 5, and the day in the
    // low five bits.
    hidden.date = ((2021 - 1980) << 9) | (6 << 5) | 15;
    // The DOS time packs hours from bit 11, minutes from bit 5, and seconds halved in the low five
    // bits, so the 3 means six seconds.
    hidden.time = (12 << 11) | (30 << 5) | 3;
    Open({hidden, MakeEntry("C:\\drive.txt", "x"), MakeEntry("\\\\srv\\share\\unc.txt", "x"),
          MakeEntry("..\\up.txt", "x"), MakeEntry("CON", "x"), MakeEntry("nul.txt", "x"),
          MakeEntry("last.txt", "l")});
    // The five names that would leave the base folder or name a device each fail with native error
    // 19 and are ignored. Only dir/hidden.txt and last.txt are extracted.
    archiver.OnProcessFileFailure = [](TZipBaseArchiver&, const std::wstring&, TZipProcessOperation,
                                       std::int32_t nativeError, std::int32_t, const std::wstring&,
                                       TZipAction& action) {
        EXPECT_EQ(nativeError, 19);
        action = TZipAction::fxaIgnore;
    };
    archiver.ExtractFiles(L"*.*", 10431);
    EXPECT_EQ(archiver.LastBatch().failed, 5u);
    EXPECT_EQ(archiver.LastBatch().extracted, 2u);
    // The parent-relative entry must not appear beside out, which is one level up.
    EXPECT_FALSE(std::filesystem::exists(temp / "up.txt"));

    const std::wstring path = Wide(out() / "dir/hidden.txt");
    EXPECT_EQ(GetFileAttributesW(path.c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_ARCHIVE));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    FILETIME local{};
    // The UTC write time is converted to local time before packing, so equality shows the DOS
    // stamp was applied as local time.
    ASSERT_TRUE(FileTimeToLocalFileTime(&data.ftLastWriteTime, &local));
    WORD date = 0;
    WORD time = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(&local, &date, &time));
    EXPECT_EQ(date, hidden.date);
    EXPECT_EQ(time, hidden.time);
    // The date goes in the high 16 bits and the time in the low 16 bits.
    EXPECT_EQ(fs::LastWriteDosDateTime(path), (static_cast<std::uint32_t>(date) << 16) | time);

    // A second run replaces the read-only hidden file (ReplaceReadOnly is on by default).
    archiver.OnProcessFileFailure = [](TZipBaseArchiver&, const std::wstring&, TZipProcessOperation,
                                       std::int32_t, std::int32_t, const std::wstring&,
                                       TZipAction& action) {
        action = TZipAction::fxaIgnore;
    };
    // The mask selects only the entries under dir, so the extraction meets hidden.txt, which now
    // exists on disk as read-only and hidden.
    archiver.ExtractFiles(L"dir\\*", 10431);
    EXPECT_TRUE(archiver.LastBatch().Complete());
}

// CreateFolderTree builds every missing level, accepts a folder that already exists even with a
// trailing backslash, and fails when a file stands where a folder is needed.
TEST(ZipFsWin, FolderTreesAndRemovableDrives) {
    TempDir temp;
    const std::wstring deep = Wide(temp / "a/b/c");
    EXPECT_TRUE(fs::CreateFolderTree(deep));
    EXPECT_TRUE(fs::DirectoryExists(deep));
    EXPECT_TRUE(fs::CreateFolderTree(deep + L"\\")); // exists already: fine
    WriteFile(temp / "file", "x");
    EXPECT_FALSE(fs::CreateFolderTree(Wide(temp / "file/sub")));
    // Drive letters A and B count as removable in either case, while the temp folder's drive does
    // not.
    EXPECT_TRUE(fs::IsOnRemovableDrive(L"A:\\x.txt"));
    EXPECT_TRUE(fs::IsOnRemovableDrive(L"b:\\x.txt"));
    EXPECT_FALSE(fs::IsOnRemovableDrive(Wide(temp / "file")));
}

} // namespace
} // namespace ludrin::zip
