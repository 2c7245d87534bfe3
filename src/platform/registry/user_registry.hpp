#pragma once
// The current user's part of the system's settings store: HKEY_CURRENT_USER on Windows.
// A key holds named text and number values. On Linux, where no such store exists, each key
// is one file in a folder standing in for it (LUDRIN_USER_REGISTRY, else
// $XDG_STATE_HOME/ludrin/registry or ~/.local/state/ludrin/registry), so that the code that
// writes and removes entries runs and is tested unchanged.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace ludrin::registry {

// REG_SZ or REG_DWORD.
using ValueData = std::variant<std::wstring, std::uint32_t>;

struct Value {
    std::wstring name;
    ValueData data;
    bool operator==(const Value&) const = default;
};

// Creates `key` (a path below HKEY_CURRENT_USER, "\"-separated) when missing and sets each
// value in the order given; false at the first that cannot be set, leaving those before it.
bool SetUserValues(const std::wstring& key, std::span<const Value> values);

// The values of `key` in no particular order; nothing when the key does not exist or cannot
// be read.
std::optional<std::vector<Value>> UserValues(const std::wstring& key);

// Deletes `key` with all it holds; true when it is gone afterwards, also when it never was.
bool DeleteUserKey(const std::wstring& key);

} // namespace ludrin::registry
