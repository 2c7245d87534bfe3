// The package manifest's quoting and the schema's rules for its fields, held to tables.

#include "ludrin-pack/manifest_fields.hpp"
#include "ludrin-pack/package_manifest.hpp"
#include "ludrin-pack/yaml_scalar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace ludrin::pack {
namespace {

using ::testing::HasSubstr;

TEST(YamlQuoted, EscapesWhatAReaderWouldFoldStripOrRefuse) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", R"("")"},
        {"Suite Brenvoss", R"("Suite Brenvoss")"},
        {"a: b # c", R"("a: b # c")"},
        {"*ancora", R"("*ancora")"},
        {"- &x !tag [1]", R"("- &x !tag [1]")"},
        {"d\"e\\f", R"("d\"e\\f")"},
        {"Funzionalit\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x8E\xB5", "\"Funzionalit\xC3\xA0 \xE2\x82\xAC "
                                                              "\xF0\x9F\x8E\xB5\""},
        {std::string("nul\0tab\tline\ncr\r", 16), R"("nul\x00tab\x09line\x0Acr\x0D")"},
        {"del\x7F", R"("del\x7F")"},
        {"next line \xC2\x85 nbsp \xC2\xA0", "\"next line \\x85 nbsp \xC2\xA0\""},
        {"ls \xE2\x80\xA8 ps \xE2\x80\xA9", R"("ls \u2028 ps \u2029")"},
        {"\xEF\xBB\xBF"
         "bom \xEF\xBF\xBE \xEF\xBF\xBF",
         R"("\uFEFFbom \uFFFE \uFFFF")"},
        {"bad \xFF lead, cut \xC3", R"("bad \uFFFD lead, cut \uFFFD")"},
        {"surrogate \xED\xA0\x80", R"("surrogate \uFFFD")"},
    };
    for (const auto& c : cases) {
        // Streaming c.text into the failure names the row that went wrong, since the table has no
        // names of its own.
        EXPECT_EQ(YamlQuoted(c.text), c.quoted) << c.text;
    }
}

TEST(ManifestFields, PackageIdentifiersFollowTheSchemasPattern) {
    // The accepted ids sit right at the limits: eight parts, a 32-character part and a part with a
    // non-ASCII letter. Each refused row below lies one step past a limit.
    for (const std::string& good : std::vector<std::string>{
             "Brenvoss.Ludrin", "a.b", "A.B.C.D.E.F.G.H", std::string(32, 'x') + ".Ludrin",
             "Brenvoss.Lettore-multimediale_4", "Suite\xC3\xA8.Ludrin"}) {
        EXPECT_NO_THROW(CheckPackageIdentifier(good)) << good;
    }
    const struct {
        std::string id;
        const char* reason;
    } bad[] = {
        {"Ludrin", "two to eight parts"},
        {"A.B.C.D.E.F.G.H.I", "not 9"},
        {"Brenvoss..Ludrin", "empty part"},
        {".Ludrin", "empty part"},
        {"Brenvoss.", "empty part"},
        {std::string(33, 'x') + ".Ludrin", "longer than 32"},
        {"Suite Brenvoss.Ludrin", "white space"},
        {"Brenvoss.Lud\xC2\xA0rin", "white space"},
        {"Brenvoss.Lud\x01rin", "control character"},
        {"Brenvoss/x.Ludrin", "white space"},
        {"Brenvoss.Lud:rin", "white space"},
        {"Brenvoss.Lud\"rin", "white space"},
        {std::string(4 * 33, 'x'), "longer than 128"},
    };
    // The 132-character row has no dot at all, yet its message must name 128. So the total-length
    // rule is checked before the part count and part length, which that row would also break.
    for (const auto& c : bad) {
        try {
            CheckPackageIdentifier(c.id);
            // Reached only when the check returns without throwing.
            ADD_FAILURE() << c.id << ": accepted";
        } catch (const std::runtime_error& error) {
            // The rows with a slash, a colon or a quote expect the white space wording too. So
            // those characters are refused under the same message as white space.
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.id;
            EXPECT_THAT(error.what(), HasSubstr("package identifier")) << c.id;
        }
    }
}

TEST(ManifestFields, OtherFieldsAreRefusedByName) {
    const struct {
        const char* name;
        // Wrapping each check in a lambda lets one loop call checks that take different arguments
        // and compare only their messages.
        std::function<void()> check;
        const char* message;
    } cases[] = {
        {"ftp address", [] { CheckUrl("--url", "ftp://x"); }, "--url \"ftp://x\" is no http"},
        {"scheme alone", [] { CheckUrl("--url", "https://"); }, "is no http"},
        {"line break", [] { CheckUrl("--url", "https://a\nb"); }, "line break"},
        {"locale", [] { CheckLocale("italiano!"); }, "--locale"},
        {"long locale", [] { CheckLocale("it-" + std::string(18, 'A')); }, "language tag"},
        {"version with a slash", [] { CheckPackageVersion("4/1"); }, "ProductVersion"},
        {"empty version", [] { CheckPackageVersion(""); }, "1 to 128"},
        {"short license", [] { CheckLength("--license", "ab", 3, 512); }, "not 2"},
    };
    for (const auto& c : cases) {
        try {
            c.check();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.name;
        }
    }
    // The scheme is compared without regard to case, and a query string is allowed.
    EXPECT_NO_THROW(CheckUrl("--url", "HTTPS://brenvoss.example/ludrin?x=1"));
    EXPECT_NO_THROW(CheckLocale("it-IT"));
    // A private-use tag passes. The 21 characters of "it-" plus 18 letters above are refused as
    // too long.
    EXPECT_NO_THROW(CheckLocale("x-klingon"));
    // These six bytes are three two-byte characters, and bounds of 3 to 3 accept them. So the
    // length is counted in characters, not bytes.
    EXPECT_NO_THROW(CheckLength("--license", "\xC3\xA8\xC3\xA8\xC3\xA8", 3, 3)) << "characters";
}

} // namespace
} // namespace ludrin::pack
