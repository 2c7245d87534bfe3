#pragma once
// Windows' rules for names, applied on every host: an archive that a check on Linux
// passes must install the same way on Windows.

#include <string>
#include <string_view>
#include <vector>

namespace ludrin::zip {

// False for a name with a component Windows cannot create as given: one holding
// <>:"|?* or a character 1-31, or ending in a dot or a blank (Windows drops them, so
// "x.dll." would land on "x.dll"). "." components and separators are fine.
bool IsPlaceableOnWindows(std::wstring_view name);

// The name as Windows compares names: separators as backslashes, letters upper-cased by
// the simple mapping of the scripts file names use (Latin, Greek, Cyrillic).
std::wstring FoldedAsWindows(std::wstring_view name);

// The components of a name that Windows walks: "." and empty ones name nothing.
std::vector<std::wstring_view> WindowsPathComponents(std::wstring_view name);

// The name of the file or folder Windows reaches with `name`, folded as Windows compares
// names: "." components, and the separators of empty ones, dropped ("a/./b" is "A\\B").
std::wstring WindowsPathKey(std::wstring_view name);

} // namespace ludrin::zip
