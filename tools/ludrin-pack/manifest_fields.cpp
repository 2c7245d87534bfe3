/*
 * Checks package-manifest fields against the format's limits and throws std::runtime_error at the
 * first violation, naming the field, the value and the broken rule. Lengths are counted in code
 * points through CodePoints, and the character classes below are shared by the checks.
 */
#include "manifest_fields.hpp"

#include "platform/text/utf.hpp"
#include "printable_name.hpp"

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace ludrin::pack {
namespace {

// Never returns, since it always throws, so each check stops at its first violation.
[[noreturn]] void Refused(std::string_view field, std::string_view value, const std::string& rule) {
    throw std::runtime_error(std::string(field) + " \"" + PrintableName(text::Utf8ToWide(value)) +
                             "\" " + rule);
}

// The code points of a text; a malformed sequence counts as the one character it becomes.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // ASCII bytes are taken as they are; a byte of 0x80 or more starts a sequence that is
        // decoded, and an invalid one becomes U+FFFD and is stepped over by the length the decoder
        // reports.
        if (byte < 0x80) {
            points.push_back(byte);
            ++at;
            continue;
        }
        const auto sequence = text::DecodeUtf8Sequence(utf8, at);
        points.push_back(sequence.valid ? sequence.codePoint : 0xFFFD);
        at += sequence.length;
    }
    return points;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

// What the schema's patterns take as white space: the ASCII spaces and the Unicode ones.
bool IsSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x20) || cp == 0x85 || cp == 0xA0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// The characters that no file name on Windows may hold.
bool IsReserved(char32_t cp) {
    return cp < 0x80 && std::u32string_view(U"\\/:*?\"<>|").find(cp) != std::u32string_view::npos;
}

} // namespace

void CheckPackageIdentifier(std::string_view id) {
    constexpr std::string_view kField = "the package identifier";
    const auto points = CodePoints(id);
    if (points.size() > 128) {
        Refused(kField, id, "is longer than 128 characters");
    }
    // parts is the number of dots plus one and partLength the code points since the last dot, so a
    // leading dot or two in a row, as in Pub..Pkg, meet an empty part.
    std::size_t parts = 1;
    std::size_t partLength = 0;
    for (const char32_t cp : points) {
        if (cp == '.') {
            if (partLength == 0) {
                Refused(kField, id, "has an empty part: write it as Publisher.Package");
            }
            ++parts;
            partLength = 0;
            continue;
        }
        if (IsControl(cp) || IsSpace(cp) || IsReserved(cp)) {
            Refused(kField, id,
                    "holds white space, a control character or one of \\ / : * ? \" < > |");
        }
        if (++partLength > 32) {
            Refused(kField, id, "has a part longer than 32 characters");
        }
    }
    // Catches a trailing dot, as in Publisher.Package., and an empty identifier, whose single part
    // is empty.
    if (partLength == 0) {
        Refused(kField, id, "has an empty part: write it as Publisher.Package");
    }
    // Publisher.Package has one dot and so two parts; a name without a dot has one and is refused.
    if (parts < 2 || parts > 8) {
        Refused(kField, id,
                "needs two to eight parts joined by dots, such as Publisher.Package, not " +
                    std::to_string(parts));
    }
}

void CheckPackageVersion(std::string_view version) {
    constexpr std::string_view kField = "the player's ProductVersion";
    const auto points = CodePoints(version);
    // White space is allowed in a version, unlike in the identifier; only control and reserved
    // characters are refused.
    if (points.empty() || points.size() > 128) {
        Refused(kField, version, "must be 1 to 128 characters long");
    }
    for (const char32_t cp : points) {
        if (IsControl(cp) || IsReserved(cp)) {
            Refused(kField, version,
                    "holds a control character or one of \\ / : * ? \" < > |, which no package "
                    "version may hold");
        }
    }
}

void CheckUrl(std::string_view option, std::string_view url) {
    const auto points = CodePoints(url);
    if (points.size() > 2048) {
        Refused(option, url, "is longer than 2048 characters");
    }
    for (const char32_t cp : points) {
        // U+0085, U+2028 and U+2029 are refused as line breaks along with the ASCII control
        // characters; other white space passes.
        if (IsControl(cp) || cp == 0x85 || cp == 0x2028 || cp == 0x2029) {
            Refused(option, url, "holds a control character or a line break");
        }
    }
    static const std::regex kScheme("^[Hh][Tt][Tt][Pp][Ss]?://.+");
    if (!std::regex_search(url.begin(), url.end(), kScheme)) {
        Refused(option, url, "is no http:// or https:// address");
    }
}

void CheckLocale(std::string_view locale) {
    static const std::regex kTag(
        "^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$");
    // The limit counts bytes, which equal characters for any value the pattern accepts, since it
    // allows only ASCII letters and hyphens; it-IT and i-klingon pass, it_IT does not.
    if (locale.size() > 20 || !std::regex_match(locale.begin(), locale.end(), kTag)) {
        Refused("--locale", locale, "is no language tag such as it-IT");
    }
}

void CheckLength(std::string_view field, std::string_view text, std::size_t minimum,
                 std::size_t maximum) {
    // Counts code points, so a letter written in two UTF-8 bytes counts once; both bounds are
    // inclusive.
    const std::size_t length = CodePoints(text).size();
    if (length < minimum || length > maximum) {
        Refused(field, text,
                "must be " + std::to_string(minimum) + " to " + std::to_string(maximum) +
                    " characters long, not " + std::to_string(length));
    }
}

} // namespace ludrin::pack
