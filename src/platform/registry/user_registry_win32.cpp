/*
 * Backs the user registry interface with the Win32 registry under HKEY_CURRENT_USER. Key owns one
 * open handle and closes it when it leaves scope. SetUserValues creates or opens the key for
 * writing, writes each value through SetValue and flushes it; UserValues sizes its buffers from
 * RegQueryInfoKeyW, then enumerates by index and converts through DataOf, dropping kinds it does
 * not know. DeleteUserKey removes the whole tree and counts an absent key as gone.
 */
#include "platform/registry/user_registry.hpp"

#include <windows.h>

#include <cstring>
#include <limits>

namespace ludrin::registry {
namespace {

// Copying is deleted so the handle is closed exactly once; Out hands its address to the Reg*Ex
// calls that fill it.
class Key {
public:
    Key() = default;
    ~Key() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

bool SetValue(HKEY key, const Value& value) {
    if (const auto* number = std::get_if<std::uint32_t>(&value.data)) {
        const DWORD dword = *number;
        return RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&dword), sizeof dword) == ERROR_SUCCESS;
    }
    const auto& text = std::get<std::wstring>(value.data);
    // The stored size counts the terminating null, as readers of REG_SZ expect.
    const auto bytes = (text.size() + 1) * sizeof(wchar_t);
    // The size argument is a DWORD; a text whose bytes do not fit is refused rather than cut
    // short.
    if (bytes > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    return RegSetValueExW(key, value.name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

// A REG_DWORD of any other size is dropped. A string takes size / 2 characters, so an odd last
// byte is lost, and trailing nulls are stripped whether or not the writer stored them: "ab" stored
// with its null (6 bytes) gives 3 characters, then "ab". REG_EXPAND_SZ comes back unexpanded.
std::optional<ValueData> DataOf(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        return ValueData(std::uint32_t{number});
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(size / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') {
            text.pop_back();
        }
        return ValueData(std::move(text));
    }
    return std::nullopt; // a kind of value nobody here writes
}

} // namespace

bool SetUserValues(const std::wstring& key, std::span<const Value> values) {
    Key opened;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, opened.Out(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    for (const auto& value : values) {
        if (!SetValue(opened.Get(), value)) {
            return false;
        }
    }
    // Written through before the caller reports success: a crash of the system right after
    // must not lose an entry that was announced.
    return RegFlushKey(opened.Get()) == ERROR_SUCCESS;
}

std::optional<std::vector<Value>> UserValues(const std::wstring& key) {
    Key opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, opened.Out()) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (RegQueryInfoKeyW(opened.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<Value> values;
    // The longest name is counted in characters without its null, hence the extra one; the data
    // buffer gets one spare wide character.
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(longestData + sizeof(wchar_t));
    // If values are added or removed between the query and this loop, RegEnumValueW can fail
    // (buffer too small or no more items), and then the whole read answers nothing.
    for (DWORD i = 0; i < count; ++i) {
        // Both sizes are in and out: capacity going in, length written coming back (the name
        // without its null).
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueW(opened.Get(), i, name.data(), &nameLength, nullptr, &type, data.data(),
                          &dataSize) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        if (auto read = DataOf(type, data, dataSize)) {
            values.push_back({std::wstring(name.data(), nameLength), std::move(*read)});
        }
    }
    return values;
}

bool DeleteUserKey(const std::wstring& key) {
    // RegDeleteTreeW removes subkeys and values alike; a key that is not found counts as already
    // gone.
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace ludrin::registry
