#pragma once
// Entry names on one output line: control characters would break the line and field
// layout, so they are shown escaped.

#include "platform/text/one_line.hpp"
#include "platform/text/utf.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace ludrin::pack {

// A stored file's raw name with anything unprintable (NUL, controls, invalid UTF-8) as \xHH
// and the backslash doubled.
std::string EscapedName(std::span<const std::uint8_t> name);

// A decoded name on one output line: controls, C1 controls and the line and paragraph
// separators escaped, as in the installer's log.
inline std::string PrintableName(const std::wstring& name) {
    // Names are printed with every event: most have nothing to escape.
    return text::WideToUtf8(text::HasControls(name) ? text::EscapeControls(name) : name);
}

} // namespace ludrin::pack
