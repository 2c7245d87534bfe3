/*
 * Escapes control characters so a text stays on one log line: IsControl marks them, HasControls
 * tests for any, EscapeControls rewrites each in hex.
 */
#include "platform/text/one_line.hpp"

#include <algorithm>
#include <cstdio>

namespace ludrin::text {
namespace {

bool IsControl(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

bool HasControls(std::wstring_view text) {
    return std::any_of(text.begin(), text.end(), IsControl);
}

std::wstring EscapeControls(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (!IsControl(c)) {
            out += c;
            continue;
        }
        wchar_t escaped[8];
        std::swprintf(escaped, 8, c < 0x80 ? L"\\x%02X" : L"\\u%04X", static_cast<unsigned>(c));
        out += escaped;
    }
    return out;
}

} // namespace ludrin::text
