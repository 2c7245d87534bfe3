// Each key is a folder below the stand-in root, its values one file of lines
// "name<TAB>kind<TAB>data" (kind s or d), written whole under another name and renamed.

#include "platform/registry/user_registry.hpp"

#include "platform/text/utf.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ludrin::registry {
namespace {

namespace stdfs = std::filesystem;

// The first source that is set wins: LUDRIN_USER_REGISTRY when not empty, then XDG_STATE_HOME only
// when it is an absolute path (a relative value is passed over), then HOME, or "/" when HOME is
// unset.
stdfs::path Root() {
    if (const char* root = std::getenv("LUDRIN_USER_REGISTRY"); root != nullptr && *root != '\0') {
        return root;
    }
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return stdfs::path(state) / "ludrin" / "registry";
    }
    const char* home = std::getenv("HOME");
    return stdfs::path(home != nullptr ? home : "/") / ".local" / "state" / "ludrin" / "registry";
}

// A trailing separator is appended so the last part is flushed too; empty parts from leading or
// doubled separators are skipped, so L"\\Software\\\\Ludrin" becomes
// Root()/HKEY_CURRENT_USER/Software/Ludrin.
stdfs::path KeyFolder(const std::wstring& key) {
    stdfs::path folder = Root() / "HKEY_CURRENT_USER";
    std::wstring part;
    for (const wchar_t c : key + L'\\') {
        if (c != L'\\') {
            part += c;
        } else if (!part.empty()) {
            folder /= text::WideToUtf8(part);
            part.clear();
        }
    }
    return folder;
}

// Tab and line breaks would split the "name<TAB>kind<TAB>data" line format, and the backslash
// itself is escaped so Unescaped can reverse every escape without doubt: a name "a<TAB>b" is
// stored as "a\tb".
std::string Escaped(const std::wstring& text) {
    std::string out;
    for (const char c : text::WideToUtf8(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Works on UTF-8 bytes; the escapes are all ASCII, so multibyte sequences pass through unchanged.
// A lone backslash at the end stays as it is, and any other escaped character stands for itself,
// so "\\\\" gives one backslash.
std::wstring Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text::Utf8ToWide(out);
}

// One line without two tabs makes the whole file unreadable rather than being skipped. A kind
// other than "d" is read as text, and number data that does not parse becomes 0: "Version\td\t3"
// gives {L"Version", 3}.
std::optional<std::vector<Value>> Read(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<Value> values;
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find('\t');
        // When there is no first tab, second stays npos, so the line is rejected below.
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) {
            return std::nullopt;
        }
        const std::string kind = line.substr(first + 1, second - first - 1);
        const std::string data = line.substr(second + 1);
        Value value{Unescaped(line.substr(0, first)), std::wstring()};
        if (kind == "d") {
            value.data = static_cast<std::uint32_t>(std::strtoul(data.c_str(), nullptr, 10));
        } else {
            value.data = Unescaped(data);
        }
        values.push_back(std::move(value));
    }
    return values;
}

bool Write(const stdfs::path& file, const std::vector<Value>& values) {
    // The process id in the part name keeps two processes from writing the same part file; the
    // rename then replaces the values file whole.
    const stdfs::path part = file.string() + "." + std::to_string(::getpid()) + ".ludrin-part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (const auto& value : values) {
            out << Escaped(value.name) << '\t';
            if (const auto* number = std::get_if<std::uint32_t>(&value.data)) {
                out << "d\t" << *number << '\n';
            } else {
                out << "s\t" << Escaped(std::get<std::wstring>(value.data)) << '\n';
            }
        }
        // Flushing before the stream check lets a failed buffered write show up before the part is
        // renamed over the values file.
        out.flush();
        if (!out) {
            std::error_code ignored;
            stdfs::remove(part, ignored);
            return false;
        }
    }
    std::error_code error;
    stdfs::rename(part, file, error);
    return !error;
}

} // namespace

// Values are read, changed and written back as one file. Each new value removes any stored value
// of the same name and is appended, so a name given twice keeps the last. A missing or unreadable
// file starts from an empty list.
bool SetUserValues(const std::wstring& key, std::span<const Value> values) {
    const stdfs::path folder = KeyFolder(key);
    std::error_code error;
    stdfs::create_directories(folder, error);
    if (error) {
        return false;
    }
    const stdfs::path file = folder / "values";
    auto stored = Read(file).value_or(std::vector<Value>{});
    for (const auto& value : values) {
        std::erase_if(stored, [&](const Value& old) { return old.name == value.name; });
        stored.push_back(value);
    }
    return Write(file, stored);
}

std::optional<std::vector<Value>> UserValues(const std::wstring& key) {
    return Read(KeyFolder(key) / "values");
}

bool DeleteUserKey(const std::wstring& key) {
    std::error_code error;
    // remove_all reports no error for a missing folder, so a key that never existed answers true;
    // subkeys are nested folders and go with it.
    stdfs::remove_all(KeyFolder(key), error);
    return !error;
}

} // namespace ludrin::registry
