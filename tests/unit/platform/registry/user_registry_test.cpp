// The stand-in for the user's registry on Linux: what is set reads back exactly, whatever
// the texts hold, and a key goes with all it holds.

#include "platform/registry/user_registry.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ludrin::registry {
namespace {

// Backslash-separated like a registry path. The tests below form a sub-key by appending "\\Sub".
const std::wstring kKey = L"Software\\LudrinTests\\Entry";

class UserRegistryTest : public ::testing::Test {
protected:
    ludrin::testing::TempDir dir_;
    // Points the store at this test's temporary folder through the environment, after dir_ exists
    // because of member order.
    ludrin::testing::ScopedEnv root_{"LUDRIN_USER_REGISTRY", dir_.Path().string()};
};

// Sorts by name, so the comparisons do not depend on the order in which UserValues returns
// entries.
std::vector<Value> Sorted(std::vector<Value> values) {
    std::sort(values.begin(), values.end(),
              [](const Value& a, const Value& b) { return a.name < b.name; });
    return values;
}

TEST_F(UserRegistryTest, ValuesReadBackExactlyAndASecondSetReplacesByName) {
    // The texts hold tabs, CR LF, a backslash-n that must stay two characters, a trailing
    // backslash and an empty value. The numbers cover both ends of the 32-bit range.
    const std::vector<Value> values = {
        {L"DisplayName", L"Ludrin"},
        {L"Path", L"C:\\Users\\Jos\u00E9\\Documents\\Ludrin"},
        {L"Lines", L"one\ttab\r\ntwo\\n not an escape\\"},
        {L"Empty", L""},
        {L"Name\twith tab", L"x"},
        {L"Zero", std::uint32_t{0}},
        {L"Largest", std::uint32_t{0xFFFFFFFF}},
    };
    ASSERT_TRUE(SetUserValues(kKey, values));
    EXPECT_EQ(Sorted(*UserValues(kKey)), Sorted(values));

    const std::vector<Value> update = {{L"Zero", L"now a text"}};
    ASSERT_TRUE(SetUserValues(kKey, update));
    auto expected = values;
    // Index 5 is "Zero". The second set replaces it by name, from a number to a text, and leaves
    // the other six values as they were.
    expected[5] = update[0];
    EXPECT_EQ(Sorted(*UserValues(kKey)), Sorted(expected));
}

TEST_F(UserRegistryTest, AKeyGoesWithWhatItHoldsAndAMissingKeyIsNoError) {
    ASSERT_TRUE(SetUserValues(kKey, std::vector<Value>{{L"a", L"b"}}));
    ASSERT_TRUE(SetUserValues(kKey + L"\\Sub", std::vector<Value>{{L"c", std::uint32_t{1}}}));
    // Deleting the key also deletes its sub-key and that sub-key's value.
    EXPECT_TRUE(DeleteUserKey(kKey));
    EXPECT_FALSE(UserValues(kKey));
    EXPECT_FALSE(UserValues(kKey + L"\\Sub"));
    // Deleting a key that is already gone still reports success.
    EXPECT_TRUE(DeleteUserKey(kKey));
}

TEST_F(UserRegistryTest, AStoreThatCannotBeWrittenIsAFailure) {
    ludrin::testing::WriteFile(dir_ / "file", "not a folder");
    // Overrides the fixture's setting for this test only and points the store at a regular file,
    // so nothing can be created under it.
    const ludrin::testing::ScopedEnv blocked("LUDRIN_USER_REGISTRY", (dir_ / "file").string());
    EXPECT_FALSE(SetUserValues(kKey, std::vector<Value>{{L"a", L"b"}}));
    // After a failed write the key reads back as absent.
    EXPECT_FALSE(UserValues(kKey));
}

} // namespace
} // namespace ludrin::registry
