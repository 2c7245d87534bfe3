#pragma once
// Text that must stay on its own line of a log: a name read from an archive can carry
// anything, and a character that ends a line or steers a terminal would let it forge
// lines of its own.

#include <string>
#include <string_view>

namespace ludrin::text {

// Every control character (C0, DEL, C1) and the line and paragraph separators written as
// \xHH or \uHHHH; all else as it was.
std::wstring EscapeControls(std::wstring_view text);

// Whether EscapeControls would change anything: most texts are plain, and a caller on a hot
// path need not copy them.
bool HasControls(std::wstring_view text);

} // namespace ludrin::text
