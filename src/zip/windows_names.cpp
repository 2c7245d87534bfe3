/*
 * Splits names at either slash, checks each component for the characters and endings Windows
 * refuses, and folds case with a fixed per-character mapping, so names are checked and compared
 * alike on any host; WindowsPathKey joins the folded components with backslashes.
 */
#include "zip/windows_names.hpp"

namespace ludrin::zip {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool PartIsPlaceable(std::wstring_view part) {
    // Empty and "." components name nothing, so they pass, which lets "a//b" and a trailing
    // separator through.
    if (part.empty() || part == L".") {
        return true;
    }
    for (const wchar_t c : part) {
        if ((c >= 1 && c <= 31) ||
            std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) {
            return false;
        }
    }
    return part.back() != L'.' && part.back() != L' ';
}

wchar_t UpperAsWindows(wchar_t c) {
    // Each range holds lower-case letters exactly 0x20 above their capitals, with 0xF7 and 0x3C2
    // left out: L'a' (0x61) becomes 0x41.
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F)) {
        return static_cast<wchar_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<wchar_t>(c - 0x50);
    }
    // Latin Extended-A pairs upper, lower; ı (0x131) and ſ (0x17F) stay.
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x17F) {
        // In these two runs the capital is odd, elsewhere even: 0x13A becomes 0x139, 0x101 becomes
        // 0x100.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool lower = oddPairs ? (c % 2 == 0) : (c % 2 == 1);
        return lower ? static_cast<wchar_t>(c - 1) : c;
    }
    return c;
}

} // namespace

bool IsPlaceableOnWindows(std::wstring_view name) {
    std::size_t start = 0;
    // With <=, a trailing separator, or an empty name, yields one last empty component, which
    // passes.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        if (!PartIsPlaceable(name.substr(start, end - start))) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::wstring FoldedAsWindows(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) {
        c = c == L'/' ? L'\\' : UpperAsWindows(c);
    }
    return folded;
}

std::vector<std::wstring_view> WindowsPathComponents(std::wstring_view name) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        const std::wstring_view part = name.substr(start, end - start);
        // Dropping these makes "a//./b" give {"a", "b"}.
        if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::wstring WindowsPathKey(std::wstring_view name) {
    std::wstring key;
    for (const std::wstring_view part : WindowsPathComponents(name)) {
        if (!key.empty()) {
            key += L'\\';
        }
        key += FoldedAsWindows(part);
    }
    return key;
}

} // namespace ludrin::zip
