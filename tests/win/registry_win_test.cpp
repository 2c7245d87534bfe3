// The settings store's Windows backend on the real registry: texts are REG_SZ whose size
// counts the terminating null, numbers REG_DWORD, and what is set reads back exactly.

#include "platform/registry/user_registry.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ludrin::registry {
namespace {

// Each test starts and ends by deleting this whole parent tree, so no value left by an earlier run
// or an earlier test can reach the next one.
const std::wstring kParent = L"Software\\LudrinTests";
const std::wstring kKey = kParent + L"\\Entry";

class UserRegistryWin : public ::testing::Test {
protected:
    // The result is not checked, because on a first run the tree does not exist yet and the delete
    // simply finds nothing.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kParent.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kParent.c_str()); }

    // The value's type and stored size, as another reader of the registry sees them.
    static std::pair<DWORD, DWORD> TypeAndSize(const wchar_t* name) {
        DWORD type = 0;
        DWORD size = 0;
        // With a null data pointer, RegGetValueW fills in only the type and the byte size.
        // RRF_RT_ANY lets any type through, so the stored type is reported rather than filtered
        // out.
        RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                     nullptr, &size);
        return {type, size};
    }
};

TEST_F(UserRegistryWin, ValuesKeepTheirKindAndReadBackExactly) {
    const std::vector<Value> values = {
        {L"DisplayName", L"Ludrin"},
        {L"InstallLocation", L"C:\\Users\\Jos\u00E9\\Documents\\Ludrin"},
        {L"Empty", L""},
        {L"NoModify", std::uint32_t{1}},
        {L"Largest", std::uint32_t{0xFFFFFFFF}},
    };
    ASSERT_TRUE(SetUserValues(kKey, values));

    // The six-character display name is stored as 7 wide characters, because the size counts the
    // terminating null.
    EXPECT_EQ(TypeAndSize(L"DisplayName"), (std::pair<DWORD, DWORD>{REG_SZ, 7 * sizeof(wchar_t)}));
    // An empty text still stores its null, which takes one wchar_t.
    EXPECT_EQ(TypeAndSize(L"Empty"), (std::pair<DWORD, DWORD>{REG_SZ, sizeof(wchar_t)}));
    EXPECT_EQ(TypeAndSize(L"NoModify"), (std::pair<DWORD, DWORD>{REG_DWORD, sizeof(DWORD)}));

    auto read = UserValues(kKey);
    ASSERT_TRUE(read);
    const auto byName = [](const Value& a, const Value& b) {
        return a.name < b.name;
    };
    // Both sides are sorted by name before comparing, so the test does not depend on the order in
    // which UserValues returns them.
    std::sort(read->begin(), read->end(), byName);
    auto expected = values;
    std::sort(expected.begin(), expected.end(), byName);
    EXPECT_EQ(*read, expected);
}

TEST_F(UserRegistryWin, AKeyGoesWithWhatItHoldsAndAMissingKeyIsNoError) {
    ASSERT_TRUE(SetUserValues(kKey, std::vector<Value>{{L"a", L"b"}}));
    ASSERT_TRUE(SetUserValues(kKey + L"\\Sub", std::vector<Value>{{L"c", std::uint32_t{1}}}));
    // Deleting kKey must also remove the Sub key beneath it, since neither can be read afterwards.
    EXPECT_TRUE(DeleteUserKey(kKey));
    EXPECT_FALSE(UserValues(kKey));
    EXPECT_FALSE(UserValues(kKey + L"\\Sub"));
    // A second delete of the now missing key still reports success.
    EXPECT_TRUE(DeleteUserKey(kKey));
}

} // namespace
} // namespace ludrin::registry
