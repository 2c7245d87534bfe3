#pragma once
// Path separators: the platform's own for paths this program builds, the Windows one for
// the Windows path algorithms that run everywhere, and the folder and name of a path. The
// one place that splits a path: other rules (an archive's names, a Windows path on any
// host) pass the characters they split at.

#include <string>
#include <string_view>

namespace ludrin::fs {

inline constexpr wchar_t kWindowsSeparator = L'\\';

#ifdef _WIN32
inline constexpr wchar_t kPathSeparator = kWindowsSeparator;
#else
inline constexpr wchar_t kPathSeparator = L'/';
#endif

// A character that ends a folder name in a path: Windows also takes the forward slash.
constexpr bool IsPathSeparator(wchar_t c) {
    return c == kPathSeparator || (kPathSeparator == kWindowsSeparator && c == L'/');
}

// A separator as Windows takes it, on every host: either slash.
constexpr bool IsWindowsSeparator(wchar_t c) {
    return c == kWindowsSeparator || c == L'/';
}

// The path with a separator at its end; an empty path stays empty.
inline std::wstring WithTrailingSeparator(std::wstring path) {
    if (!path.empty() && !IsPathSeparator(path.back())) {
        path.push_back(kPathSeparator);
    }
    return path;
}

using SeparatorRule = bool (*)(wchar_t);

// The text up to and including the last separator (empty when there is none).
constexpr std::wstring_view FolderPart(std::wstring_view path,
                                       SeparatorRule isSeparator = IsPathSeparator) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1])) {
            return path.substr(0, i);
        }
    }
    return {};
}

// The text after the last separator.
constexpr std::wstring_view NamePart(std::wstring_view path,
                                     SeparatorRule isSeparator = IsPathSeparator) {
    return path.substr(FolderPart(path, isSeparator).size());
}

} // namespace ludrin::fs
