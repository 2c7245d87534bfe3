/*
 * Checks the text helpers against fixed inputs. These are ANSI code-page conversion, UTF-8
 * decoding with its handling of malformed bytes, control-character escaping, ASCII-only case
 * folding, StrToInt's accepted forms and errors, and comma-text splitting.
 */
#include "platform/text/ascii_case.hpp"
#include "platform/text/code_pages.hpp"
#include "platform/text/comma_text.hpp"
#include "platform/text/one_line.hpp"
#include "platform/text/str_to_int.hpp"
#include "platform/text/utf.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace ludrin::text {
namespace {

// A typed password becomes the ANSI bytes the archive's keys were made from, not UTF-8.
TEST(AnsiCodePage, TypedTextBecomesTheCodePagesBytes) {
    // Each accented character and the currency sign become a single code-page byte each, not a
    // multi-byte sequence.
    EXPECT_EQ(WideToAnsi(L"p\u00E4ssw\u00F6rd\u20AC"), "p\xE4ssw\xF6rd\x80");
    EXPECT_EQ(WideToAnsi(L"\u65E5"), "?"); // no such character in the code page
    // Text made only of characters the code page holds survives the round trip unchanged.
    EXPECT_EQ(AnsiToWide(WideToAnsi(L"Funzionalit\u00E0")), L"Funzionalit\u00E0");
}

TEST(Utf8, ItalianAccentsAndAstralCharactersRoundTrip) {
    const std::string utf8 = "Funzionalit\xC3\xA0 \xC3\xA8 \xF0\x9F\x8E\xB5";
    const auto wide = Utf8ToWide(utf8);
    // Thirteen characters: the eleven ASCII letters, the accented a decoded from two bytes into
    // one character, and the space.
    EXPECT_EQ(wide.substr(0, 13), L"Funzionalit\u00E0 ");
    EXPECT_EQ(WideToUtf8(wide), utf8);
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string input;
        std::wstring expected;
    };
    // Each malformed sequence becomes exactly one replacement character, and the bytes after it
    // decode normally. Literals are split after a hex escape because a following hex digit such as
    // b or c would otherwise extend the escape.
    const Case cases[] = {
        {"a\xC3", L"a\uFFFD"},         // cut short at the end
        {"\xC0\xAF", L"\uFFFD"},       // overlong encoding of '/'
        {"\xED\xA0\x80x", L"\uFFFDx"}, // encoded surrogate
        {"\xFF"
         "b",
         L"\uFFFDb"}, // no lead byte
        {"\xE2\x82"
         "c",
         L"\uFFFDc"}, // continuation missing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.input), c.expected) << c.input;
    }
}

TEST(EscapeControls, EverythingThatCouldEndALineIsEscapedAndTheRestStays) {
    const struct {
        std::wstring text;
        std::wstring escaped;
    } cases[] = {
        {L"brvdll\\bass.dll \u00E8 \U0001F3B5", L"brvdll\\bass.dll \u00E8 \U0001F3B5"},
        {std::wstring(L"a\0b", 3), L"a\\x00b"},
        {L"\r\n\t\x1B[2J\a", L"\\x0D\\x0A\\x09\\x1B[2J\\x07"},
        {L"\x7F\x80\x85\x9F\xA0", L"\\x7F\\u0080\\u0085\\u009F\xA0"},
        {L"x\u2028exit code 0\u2029", L"x\\u2028exit code 0\\u2029"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::EscapeControls(c.text), c.escaped);
        // HasControls must be true exactly when escaping changes the text.
        EXPECT_EQ(text::HasControls(c.text), c.escaped != c.text);
    }
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(EqualsAsciiNoCase(L"LUDRIN.EXE", L"ludrin.exe"));
    // Non-ASCII letters are not case-folded, so the two accented letters differ.
    EXPECT_FALSE(EqualsAsciiNoCase(L"\u00C8", L"\u00E8"));
    // A matching prefix is not enough: the lengths must match too.
    EXPECT_FALSE(EqualsAsciiNoCase(L"Ludrin.exe", L"Ludrin.exe.bak"));
}

TEST(StrToInt, AcceptsClassicIntegerForms) {
    struct Case {
        std::wstring text;
        std::optional<int> value; // nullopt: raises
    };
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // int. One past the maximum, a bare sign and a bare "0x" must all raise.
    const Case cases[] = {
        {L"0", 0},
        {L"42", 42},
        {L"-7", -7},
        {L"+7", 7},
        {L"$1F", 31},
        {L"0x10", 16},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"2147483648", std::nullopt},
        {L"", std::nullopt},
        {L"Upd", std::nullopt},
        {L"1a", std::nullopt},
        {L"-", std::nullopt},
        {L"0x", std::nullopt},
        {L"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value) << WideToUtf8(c.text);
        } else {
            EXPECT_THROW(StrToInt(c.text), EConvertError) << WideToUtf8(c.text);
        }
    }
}

TEST(StrToInt, NamesTheTextInItsError) {
    try {
        // The text is quoted in the message, so the exact what() string is checked.
        StrToInt(L"Updated");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'Updated' is not a valid integer value");
    }
}

TEST(SplitCommaText, SeparatesAtCommasAndBlanks) {
    struct Case {
        std::wstring text;
        std::vector<std::wstring> items;
    };
    // Blanks around commas are dropped, two adjacent commas or a trailing comma give an empty
    // item, and "" inside quotes is one quote character. Splitting stops at an embedded NUL, so
    // only "1" comes back.
    const Case cases[] = {
        {L"1,0,0,0", {L"1", L"0", L"0", L"0"}},
        {L"Updated at run-time", {L"Updated", L"at", L"run-time"}},
        {L"  a , b", {L"a", L"b"}},
        {L"1,,2", {L"1", L"", L"2"}},
        {L"1,", {L"1", L""}},
        {L"\"a b\",c", {L"a b", L"c"}},
        {L"\"say \"\"hi\"\"\"", {L"say \"hi\""}},
        {L"", {}},
        {std::wstring(L"1\0,2", 4), {L"1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommaText(c.text), c.items) << WideToUtf8(c.text);
    }
}

} // namespace
} // namespace ludrin::text
