#pragma once
// The rules that the package manager's schema sets for the manifest's fields, checked before
// anything is written: ludrin-pack never writes a manifest that the package manager refuses.
// Each check throws std::runtime_error naming the field, its text and the rule it breaks.

#include <cstddef>
#include <string_view>

namespace ludrin::pack {

// Publisher.Package: two to eight parts joined by dots, each 1 to 32 characters with no
// white space, no control character and none of \ / : * ? " < > |; at most 128 in all.
void CheckPackageIdentifier(std::string_view id);

// The package's version, taken from the player: no control character and none of
// \ / : * ? " < > |, 1 to 128 characters.
void CheckPackageVersion(std::string_view version);

// http:// or https:// and something after it, at most 2048 characters, no control character.
void CheckUrl(std::string_view option, std::string_view url);

// A language tag such as it-IT, at most 20 characters.
void CheckLocale(std::string_view locale);

// A text of `minimum` to `maximum` characters (code points, as the schema counts them).
void CheckLength(std::string_view field, std::string_view text, std::size_t minimum,
                 std::size_t maximum);

} // namespace ludrin::pack
