// Windows' name rules as every host applies them.

#include "zip/windows_names.hpp"

#include "zip/windows_name_problems.hpp"
#include "zip/zip_dir_manager.hpp"

#include <gtest/gtest.h>

namespace ludrin::zip {
namespace {

// A name is refused when a component ends in a dot or a space, or when it holds one of < > " | ? *
// or a control character. "." components, trailing slashes and non-ASCII letters pass.
TEST(WindowsNames, PlaceableNames) {
    struct Case {
        const wchar_t* name;
        bool placeable;
    };
    // The control-character names are split into two literals because a hex escape absorbs any
    // following hex digits, so \x01b would be one character.
    const Case cases[] = {
        {L"brvdll/LibAV/avcodec.dll", true},
        {L"dir/", true},
        {L"./a.txt", true},
        {L"x.dll.", false},
        {L"x.dll ", false},
        {L"dir./a", false},
        {L"a<b", false},
        {L"a>b", false},
        {L"a\"b", false},
        {L"a|b", false},
        {L"a?b", false},
        {L"a*b", false},
        {L"a\x01"
         L"b",
         false},
        {L"a\x1F"
         L"b",
         false},
        {L"caf\u00E8.txt", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlaceableOnWindows(c.name), c.placeable) << ::testing::PrintToString(c.name);
    }
}

// Slashes and backslashes compare equal, and lowercase letters fold to their capitals across
// Latin, Latin Extended-A, Greek and Cyrillic.
TEST(WindowsNames, FoldingAsWindowsComparesNames) {
    EXPECT_EQ(FoldedAsWindows(L"lib/Codec.dll"), FoldedAsWindows(L"LIB\\codec.DLL"));
    EXPECT_EQ(FoldedAsWindows(L"\u00E8\u00FF\u0101\u013A\u03B1\u0436\u0451"),
              L"\u00C8\u0178\u0100\u0139\u0391\u0416\u0401");
    // Not letters, or letters without a simple capital: unchanged.
    EXPECT_EQ(FoldedAsWindows(L"\u00F7\u00DF\u0131"), L"\u00F7\u00DF\u0131");
}

// One line per entry that Windows refuses, or whose file or folder another entry's takes:
// names that Windows reaches by another spelling included.
TEST(WindowsNames, ProblemsOfNamesThatMeetOnWindows) {
    struct Case {
        std::vector<const wchar_t*> names; // a trailing slash makes a folder entry
        std::vector<std::wstring> problems;
    };
    // A problem names the later entry and cites the earlier one by index, so swapping two entries
    // changes the message. Names that only share a folder under another case, like lib/ and
    // LIB/b.dll, raise no problem. A folder can also be implied by a deeper path, as a/b/c.dll
    // makes A/B one.
    const std::vector<Case> cases{
        {{L"lib/", L"lib/a.dll", L"LIB/b.dll", L"lib/sub/"}, {}},
        {{L"brvdll/w.dll", L"brvdll/./w.dll"},
         {L"brvdll/./w.dll: the same file on Windows as entry 0 (brvdll/w.dll)"}},
        {{L"./brvdll\\w.dll", L"brvdll/W.DLL"},
         {L"brvdll/W.DLL: the same file on Windows as entry 0 (./brvdll\\w.dll)"}},
        {{L"Ab", L"aB/"}, {L"aB/: needs a folder where entry 0 (Ab) is a file"}},
        {{L"aB/", L"Ab"}, {L"Ab: a folder on Windows, made for entry 0 (aB/)"}},
        {{L"Ab", L"AB/z.dll"}, {L"AB/z.dll: needs a folder where entry 0 (Ab) is a file"}},
        {{L"AB/z.dll", L"Ab"}, {L"Ab: a folder on Windows, made for entry 0 (AB/z.dll)"}},
        {{L"a/b/c.dll", L"A/B"}, {L"A/B: a folder on Windows, made for entry 0 (a/b/c.dll)"}},
        {{L"../x.dll", L"C:x.dll", L"nul.txt", L"/x.dll"},
         {L"../x.dll: Windows cannot create this name", L"C:x.dll: Windows cannot create this name",
          L"nul.txt: Windows cannot create this name", L"/x.dll: Windows cannot create this name"}},
    };
    // The directory is built in memory, with no archive bytes behind it.
    for (const Case& c : cases) {
        TZipDirArray dir;
        for (const wchar_t* name : c.names) {
            TDirItem item;
            item.Name = name;
            // Names ending in '/' get the folder attribute 0x10 and all others 0x20, so each entry
            // is a folder or a file as its name shows.
            item.CentralDir.externalAttr = item.Name.back() == L'/' ? 0x10 : 0x20;
            dir.Add(std::move(item));
        }
        EXPECT_EQ(WindowsNameProblems(dir), c.problems) << ::testing::PrintToString(c.names);
    }
}

} // namespace
} // namespace ludrin::zip
