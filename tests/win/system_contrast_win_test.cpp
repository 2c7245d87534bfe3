// The high-contrast setting as the controls paint from it. The system's query may say "off"
// whatever the user chose (it always does under Wine): then the user's stored flag decides.
// It is read at the first question, and again only when the window hears of a change.
#include "ui/controls/win32/system_contrast_win32.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace ludrin::ui::win32 {
namespace {

constexpr const wchar_t* kScratchKey = L"Software\\LudrinTests\\HighContrast";

class StoredHighContrast : public ::testing::Test {
protected:
    // This process's HKEY_CURRENT_USER moves to a scratch key: the prefix's own setting stays.
    void SetUp() override {
        HIGHCONTRASTW contrast{};
        contrast.cbSize = sizeof contrast;
        if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
            (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0) {
            GTEST_SKIP() << "a high-contrast theme is on: the stored flag is not asked";
        }
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &scratch_,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, scratch_), ERROR_SUCCESS);
    }

    void TearDown() override {
        if (scratch_ != nullptr) {
            RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
            RegCloseKey(scratch_);
            RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\LudrinTests");
        }
    }

    static void StoreFlags(const std::wstring& flags) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\HighContrast",
                                  L"Flags", REG_SZ, flags.c_str(),
                                  static_cast<DWORD>((flags.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    HKEY scratch_ = nullptr;
};

TEST_F(StoredHighContrast, IsReadAtTheFirstPaintAndAgainOnlyWhenTold) {
    StoreFlags(L"127"); // what a high-contrast scheme stores: every bit, "on" among them
    EXPECT_TRUE(HighContrastOn());
    ASSERT_TRUE(HighContrastPanelNow().has_value());
    EXPECT_EQ(*HighContrastPanelNow(), HighContrastPanel(CurrentSystemColours()));

    StoreFlags(L"126"); // switched off: the window has not heard yet
    EXPECT_TRUE(HighContrastOn());
    RereadHighContrast();
    EXPECT_FALSE(HighContrastOn());
    EXPECT_FALSE(HighContrastPanelNow().has_value());

    StoreFlags(L"1");
    RereadHighContrast();
    EXPECT_TRUE(HighContrastOn());
}

} // namespace
} // namespace ludrin::ui::win32
