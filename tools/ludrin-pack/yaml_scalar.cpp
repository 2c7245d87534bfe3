/*
 * Turns any UTF-8 text into a double-quoted YAML scalar: ASCII bytes are handled one at a time,
 * longer sequences are decoded and either copied through unchanged or replaced by an escape chosen
 * by NeedsEscape.
 */
#include "yaml_scalar.hpp"

#include "platform/text/utf.hpp"

#include <cstdio>

namespace ludrin::pack {
namespace {

std::string Escaped(char32_t cp) {
    char buffer[16];
    if (cp <= 0xFF) {
        std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(cp));
    } else {
        std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(cp));
    }
    return buffer;
}

// Characters that a YAML reader would take as a line break (and fold into a space), strip,
// or refuse as unprintable, were they written as they are.
bool NeedsEscape(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF;
}

} // namespace

std::string YamlQuoted(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            const char c = utf8[at++];
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (NeedsEscape(byte)) {
                out += Escaped(byte);
            } else {
                out += c;
            }
            continue;
        }
        const auto sequence = text::DecodeUtf8Sequence(utf8, at);
        if (!sequence.valid) {
            out += Escaped(0xFFFD);
        } else if (NeedsEscape(sequence.codePoint)) {
            out += Escaped(sequence.codePoint);
        } else {
            out += utf8.substr(at, sequence.length);
        }
        // When the decoder reports a length of 0, the loop still moves on by one byte, so it
        // cannot stall on a bad byte.
        at += sequence.length == 0 ? 1 : sequence.length;
    }
    return out + "\"";
}

} // namespace ludrin::pack
