#pragma once
// Any text as a YAML scalar that every reader takes back exactly: double-quoted, with the
// quote, the backslash and every character that YAML would fold, strip or refuse escaped.

#include <string>
#include <string_view>

namespace ludrin::pack {

// `utf8` between double quotes: `"` and `\` escaped, C0 and C1 controls and DEL as \xNN,
// the line and paragraph separators, the byte order mark and the non-characters U+FFFE and
// U+FFFF as \uNNNN; other letters stay UTF-8. A malformed UTF-8 sequence becomes \uFFFD.
std::string YamlQuoted(std::string_view utf8);

} // namespace ludrin::pack
