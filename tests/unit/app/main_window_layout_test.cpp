/*
 * Checks the main window's control table against what the window needs to start and to be used
 * from the keyboard. It covers the order Tab visits the focusable buttons, the text each focusable
 * control exposes, that parents come before their children, that each kind of control carries its
 * own kind of look and a font exactly when it draws text, and that pictures fit their controls. It
 * also checks the introduction text's line layout and the rounding of DPI scaling. Each test reads
 * only the static tables and helpers, such as MainWindowControls, TabSequence, FindControl and
 * ScaleToDpi.
 */
#include "app/main_window_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <variant>

namespace ludrin::app {
namespace {

using enum ControlId;

TEST(MainWindowLayout, TabVisitsTheButtonsInTheFormsTabOrder) {
    // PanelLeft (tab 1) before PanelMain (tab 2); inside PanelMain the install buttons
    // (0, 1), PanelCopyright (2, no stops), Panel1 (3, reMsg disabled), the help buttons.
    EXPECT_EQ(TabSequence(),
              (std::vector<ControlId>{btnClose, btnDisinstalla, btnInstallaBase,
                                      btnInstallaComplete, btnHelpBase, btnHelpComplete}));
}

TEST(MainWindowLayout, EveryFocusableControlHasANameAndImageOnlyButtonsTheirHint) {
    for (const ControlId id : TabSequence()) {
        const ControlDef* def = FindControl(id);
        // A control in the tab order that is missing from the table stops this test here, before
        // the null is dereferenced.
        ASSERT_NE(def, nullptr);
        // The id is printed as a number so that a failure names the control without text.
        EXPECT_FALSE(WindowTextOf(*def).empty()) << static_cast<int>(id);
    }
    // For these two buttons the exact text is checked, not just that it is non-empty.
    EXPECT_EQ(WindowTextOf(*FindControl(btnHelpComplete)),
              L"Info Installazione Funzionalit\u00E0 Avanzate");
    EXPECT_EQ(WindowTextOf(*FindControl(btnClose)), L"Esce");
    // Labels keep their own text, empty or not.
    EXPECT_EQ(WindowTextOf(*FindControl(LabelTitle)), FindControl(LabelTitle)->text);
}

TEST(MainWindowLayout, EveryControlHasAParentListedBeforeIt) {
    // The set starts with Form as the root, so a control whose parent is Form passes, and a parent
    // that first appears later in the list fails.
    std::set<ControlId> seen{Form};
    for (const auto& control : MainWindowControls()) {
        EXPECT_TRUE(seen.contains(control.parent));
        seen.insert(control.id);
    }
    // 21 is Form plus 20 distinct ids. A repeated id does not grow the set, so it lowers the
    // count.
    EXPECT_EQ(seen.size(), 21u);
}

// Builds a default Look, converts it to ControlLook and returns its alternative's position in the
// variant. The table can then name looks by type, and it follows any reordering of the variant.
template <typename Look> constexpr std::size_t LookIndex() {
    return ControlLook(Look{}).index();
}

// The window picks each control's look by its kind: a look of another kind would end the
// start-up, and a control that draws text without a font would draw it in the system font.
TEST(MainWindowLayout, EveryControlCarriesTheLookAndFontItsKindDraws) {
    struct KindNeeds {
        ControlKind kind;
        std::size_t look;
        bool drawsText;
    };
    // One row per ControlKind: the look alternative it needs and whether it draws text. Reflection
    // and Picture share PictureLook.
    constexpr KindNeeds kNeeds[] = {
        {ControlKind::Panel, LookIndex<ui::PanelLook>(), false},
        {ControlKind::Label3D, LookIndex<ui::Label3DLook>(), true},
        {ControlKind::GlowButton, LookIndex<ui::GlowButtonLook>(), true},
        {ControlKind::Reflection, LookIndex<ui::PictureLook>(), false},
        {ControlKind::Picture, LookIndex<ui::PictureLook>(), false},
        {ControlKind::RichText, LookIndex<std::monostate>(), true},
        {ControlKind::ProgressBar, LookIndex<std::monostate>(), false},
    };
    for (const auto& control : MainWindowControls()) {
        const std::string name(control.name.begin(), control.name.end());
        // The lookup is by the row's kind. A kind with no row yields end(), which the next check
        // catches, so a new kind needs a row here.
        const auto* needs = std::ranges::find(kNeeds, control.kind, &KindNeeds::kind);
        ASSERT_NE(needs, std::end(kNeeds)) << name;
        EXPECT_EQ(control.look.index(), needs->look) << name;
        // This must hold both ways: a font on a control that draws no text fails as well.
        EXPECT_EQ(control.font != ControlFont::None, needs->drawsText) << name;
        if (control.font != ControlFont::None) {
            const ui::FontLook& font = FontLookOf(control.font);
            EXPECT_FALSE(font.face.empty()) << name;
            EXPECT_GT(font.points, 0) << name;
        }
    }
}

// A picture larger than its control would be cut.
TEST(MainWindowLayout, PicturesFitTheirControls) {
    for (const auto& control : MainWindowControls()) {
        // get_if gives null for every other alternative, so only controls with a picture look are
        // checked.
        if (const auto* picture = std::get_if<ui::PictureLook>(&control.look)) {
            const std::string name(control.name.begin(), control.name.end());
            // The one size is compared with both width and height, so the picture must fit as a
            // square.
            EXPECT_LE(picture->size, control.rect.width) << name;
            EXPECT_LE(picture->size, control.rect.height) << name;
        }
    }
}

TEST(MainWindowLayout, IntroductionHasNineLinesWithTheEmptyOnesInPlace) {
    std::vector<std::wstring> lines;
    const std::wstring text(IntroductionText());
    std::size_t start = 0;
    // Each search starts two past the previous CRLF. For example, "a\r\nb" yields "a" and then
    // leaves start at "b".
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos;
         start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    // The text after the last CRLF is always pushed, so a text ending in CRLF gives a final empty
    // line. That is why index 8 can be empty.
    lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), 9u);
    for (const std::size_t empty : {0u, 3u, 6u, 8u}) {
        EXPECT_TRUE(lines[empty].empty()) << empty;
    }
    EXPECT_EQ(lines[1],
              L"Ludrin \u00E8 il modulo della <Suite Brenvoss> attraverso il quale \u00E8");
}

TEST(MainWindowLayout, ScalesLikeMulDiv) {
    // Scaling from 96: 563*144/96 = 844.5 gives 845, and 7*144/96 = 10.5 gives 11, so halves round
    // up. 775*120/96 = 968.75 gives 969, and 46*192/96 = 92 exactly.
    EXPECT_EQ(ScaleToDpi(563, 144), 845);
    EXPECT_EQ(ScaleToDpi(7, 144), 11);
    EXPECT_EQ(ScaleToDpi(775, 120), 969);
    EXPECT_EQ(ScaleToDpi(46, 192), 92);
}

} // namespace
} // namespace ludrin::app
