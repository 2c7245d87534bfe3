// The file version out of a version resource's fixed part and the texts of its string table,
// and clear errors for blocks that are cut short or are not what they claim to be. Each case
// lies in an exact-size buffer.

#include "ludrin-pack/version_resource.hpp"
#include "support/version_block_writer.hpp"
#include "unit/store/store_test_util.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace ludrin::pack {
namespace {

using namespace store::test;

// VS_VERSION_INFO with its fixed part for version 1.2.3.40000, and no children.
Bytes VersionBlock() {
    Bytes key;
    // Each key character becomes one 16-bit unit, so the 15 characters take 30 bytes.
    for (const char c : std::string("VS_VERSION_INFO")) {
        key = Cat({key, U16(static_cast<unsigned char>(c))});
    }
    // The first word is the VS_FIXEDFILEINFO signature. The third and fourth words hold the file
    // version: 0x00010002 gives 1 and 2, and 0x00039C40 gives 3 and 0x9C40 = 40000. The 28 zero
    // bytes fill the last seven words, bringing the part to 52 bytes.
    const Bytes fixed = Cat({U32(0xFEEF04BD), U32(0x00010000), U32(0x00010002), U32(0x00039C40),
                             U32(0x00010002), U32(0x00039C40), Bytes(28, 0)});
    // The header is the length, the value length and the type. The key and its zero end at offset
    // 38, and the extra U16(0) pads to 40, so the fixed part starts on a 32-bit boundary. That is
    // why a damage case flips byte 40, the signature's low byte.
    Bytes block = Cat({U16(0), U16(fixed.size()), U16(0), key, U16(0), U16(0), fixed});
    // Only the low byte of the length is set: the block is 40 + 52 = 92 bytes, which fits in it.
    block[0] = static_cast<std::uint8_t>(block.size());
    return block;
}

// Runs a reader on a copy of `block` in a buffer of exactly its size, so that a read past
// the end is a fault that the sanitizers see.
template <typename Read> auto Exact(const Bytes& block, Read read) {
    // A fresh heap array of exactly the block's size is used so that even a one-byte overread is
    // caught. A vector's capacity may exceed its size.
    const auto exact = std::make_unique<std::uint8_t[]>(block.size());
    std::copy(block.begin(), block.end(), exact.get());
    return read(std::span<const std::uint8_t>(exact.get(), block.size()));
}

std::string VersionOf(const Bytes& block) {
    return Exact(block, FixedFileVersion);
}

VersionStringList StringsOf(const Bytes& block) {
    return Exact(block, VersionStrings);
}

TEST(FixedFileVersion, ReadsTheFourParts) {
    EXPECT_EQ(VersionOf(VersionBlock()), "1.2.3.40000");
}

TEST(FixedFileVersion, DamagedBlocksAreClearErrors) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    // Traces for the rows below. Cutting 30 bytes leaves 62 while the length still says 92. A
    // length of 50 agrees with the buffer, but the 52-byte fixed part at 40 overruns it. Byte 6 is
    // the first key character. Byte 2 is the value length. Twenty bytes end inside the key before
    // its zero.
    const Case cases[] = {
        {"cut in the fixed part", [](Bytes& b) { b.resize(b.size() - 30); }, "does not fit"},
        {"cut and length fixed", [](Bytes& b) { b.resize(50), b[0] = 50; }, "lies outside"},
        {"other key", [](Bytes& b) { b[6] = 'X'; }, "not VS_VERSION_INFO"},
        {"no fixed part", [](Bytes& b) { b[2] = 0; }, "no fixed file information"},
        {"wrong signature", [](Bytes& b) { b[40] ^= 1; }, "has no signature"},
        {"key without end", [](Bytes& b) { b.resize(20), b[0] = 20; }, "block key"},
        {"empty", [](Bytes& b) { b.clear(); }, "block length"},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh block, so damage from one row never carries into the next.
        Bytes block = VersionBlock();
        c.damage(block);
        try {
            VersionOf(block);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message)) << c.name;
        }
    }
}

// The version resource that windres 2.40 compiles from
//   BLOCK "041004B0" { VALUE "CompanyName", "Suite Brenvoss"  VALUE "Empty", ""
//                      VALUE "ProductVersion", "4.1.0.0" }  and  VALUE "Translation", 0x0410, 1200
// with FILEVERSION 4,1,0,0: an empty value has the length 1, its terminating zero.
Bytes WindresVersion() {
    // Kept as literal bytes so that the reader meets another tool's layout and padding, not only
    // those of the project's own writer.
    const std::string hex =
        "680134000000560053005F00560045005200530049004F004E005F0049004E0046004F0000000000BD04EFFE"
        "00000100010004000000000001000400000000003F0000000000000004000400010000000000000000000000"
        "00000000C8000000010053007400720069006E006700460069006C00650049006E0066006F000000A4000000"
        "01003000340031003000300034004200300000003E000F00010043006F006D00700061006E0079004E006100"
        "6D006500000000005300750069007400650020004200720065006E0076006F00730073000000000016000100"
        "010045006D007000740079000000000000000000340008000100500072006F00640075006300740056006500"
        "7200730069006F006E00000034002E0031002E0030002E003000000044000000010056006100720046006900"
        "6C00650049006E0066006F00000000002400040000005400720061006E0073006C006100740069006F006E00"
        "000000001004B004";
    Bytes bytes;
    // Each pair of hex digits becomes one byte, so the string's length must be even.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

TEST(VersionStrings, ReadsWhatWindresWrites) {
    const Bytes resource = WindresVersion();
    EXPECT_EQ(VersionOf(resource), "4.1.0.0");
    // The empty value comes back as an empty text, not as a missing one, although its stored
    // length is 1.
    EXPECT_EQ(StringsOf(resource), (VersionStringList{{"CompanyName", "Suite Brenvoss"},
                                                      {"Empty", ""},
                                                      {"ProductVersion", "4.1.0.0"}}));
}

TEST(VersionStrings, ReadsTheFirstTableWhereverTheOtherBlocksLie) {
    using testing::VersionText;
    // Two tables sit under StringFileInfo. Only the first one's strings may come back, and its
    // text from outside ASCII, including a character above U+FFFF, must come out as UTF-8.
    const Bytes twoTables = testing::VersionResource(
        {{{u"CompanyName", u"Suite Brenvoss \u00e8 \U0001F3B5"}, {u"ProductVersion", u"4.1"}},
         {{u"CompanyName", u"Second"}}});
    EXPECT_EQ(StringsOf(twoTables),
              (VersionStringList{{"CompanyName", "Suite Brenvoss \xC3\xA8 \xF0\x9F\x8E\xB5"},
                                 {"ProductVersion", "4.1"}}));
    EXPECT_EQ(Exact(twoTables, [](auto r) { return VersionString(r, "CompanyName"); }),
              "Suite Brenvoss \xC3\xA8 \xF0\x9F\x8E\xB5");
    // A key that no table holds gives nullopt, not an error.
    EXPECT_EQ(Exact(twoTables, [](auto r) { return VersionString(r, "FileVersion"); }),
              std::nullopt);

    // VarFileInfo first, and a string whose writer left out the terminating zero.
    testing::VersionNode unterminated = VersionText(u"ProductVersion", u"5.0");
    // Six bytes are the three 16-bit units of "5.0" with no zero after them. The value length of 3
    // agrees, so the reader must not require a terminator inside the block.
    unterminated.value.resize(6);
    unterminated.valueLength = 3;
    // VarFileInfo comes before StringFileInfo here, so the string table has to be found by its
    // key, not by its position.
    const testing::VersionNode root{
        u"VS_VERSION_INFO",
        {},
        0,
        false,
        {{u"VarFileInfo", {}, 0, true, {{u"Translation", {0x10, 0x04, 0xB0, 0x04}, 4, false, {}}}},
         {u"StringFileInfo", {}, 0, true, {{u"041004B0", {}, 0, true, {unterminated}}}}}};
    EXPECT_EQ(StringsOf(testing::VersionBlockBytes(root)),
              (VersionStringList{{"ProductVersion", "5.0"}}));

    // A resource without string tables gives an empty list rather than an error.
    EXPECT_EQ(StringsOf(VersionBlock()), VersionStringList{}) << "no StringFileInfo";
    EXPECT_EQ(StringsOf(testing::VersionResource({})), VersionStringList{}) << "no table";
}

// The offset of the block whose key is `key`: its header lies right before the key.
std::size_t BlockAt(const Bytes& resource, std::u16string_view key) {
    Bytes needle;
    for (const char16_t c : key) {
        // The needle is the key's 16-bit units. The zero appended after them keeps a key from
        // matching the start of a longer one.
        needle = Cat({needle, U16(c)});
    }
    needle = Cat({needle, U16(0)});
    // std::search returns the first occurrence. The key must be present, because the subtraction
    // below assumes a real match.
    const auto found = std::search(resource.begin(), resource.end(), needle.begin(), needle.end());
    // The six bytes before the key are the length, the value length and the type, so offset +0 is
    // the block's length and +2 its value length.
    return static_cast<std::size_t>(found - resource.begin()) - 6;
}

// Writes the low 16 bits of value, low byte first, the way the length fields lie in these blocks.
void SetU16(Bytes& b, std::size_t at, std::size_t value) {
    b[at] = static_cast<std::uint8_t>(value);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(VersionStrings, DamagedBlocksAreClearErrors) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"value beyond its string",
         [](Bytes& b) { SetU16(b, BlockAt(b, u"ProductVersion") + 2, 200); },
         "\"ProductVersion\" is 200 characters long but its block holds 8"},
        {"table beyond its parent", [](Bytes& b) { SetU16(b, BlockAt(b, u"041004B0"), 0x2000); },
         "length 8192 that does not fit its parent"},
        {"string of length zero", [](Bytes& b) { SetU16(b, BlockAt(b, u"CompanyName"), 0); },
         "has the length 0 that does not fit"},
        {"string key without end", [](Bytes& b) { SetU16(b, BlockAt(b, u"CompanyName"), 10); },
         "block key at offset"},
        {"table cut in its key", [](Bytes& b) { SetU16(b, BlockAt(b, u"041004B0"), 8); },
         "block key at offset"},
        {"root beyond the resource", [](Bytes& b) { b.resize(b.size() - 8); },
         "does not fit the resource"},
        {"fixed part beyond the root", [](Bytes& b) { SetU16(b, 2, 0x4000); },
         "the value of the block at offset 0 is 16384 bytes long"},
        {"StringFileInfo value beyond it",
         [](Bytes& b) { SetU16(b, BlockAt(b, u"StringFileInfo") + 2, 0x800); },
         "is 4096 bytes long"},
        {"other root key", [](Bytes& b) { b[6] = 'X'; }, "not VS_VERSION_INFO"},
        {"empty", [](Bytes& b) { b.clear(); }, "block length"},
    };
    for (const auto& c : cases) {
        Bytes block = testing::VersionResource(
            {{{u"CompanyName", u"Suite Brenvoss"}, {u"ProductVersion", u"4.1.0.0"}}});
        c.damage(block);
        try {
            StringsOf(block);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message)) << c.name;
            // Every message must carry the same prefix, whichever check fails.
            EXPECT_THAT(error.what(), ::testing::StartsWith("damaged version resource: "))
                << c.name;
        }
    }
}

// Cut at every byte, the root's length made to agree: each cut is an answer or a clear error.
TEST(VersionStrings, EveryCutIsAnAnswerOrAClearError) {
    // The whole resource holds three strings, so no cut can yield more.
    const Bytes whole = WindresVersion();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // Below two bytes there is no length field to rewrite. Each longer cut gets its root
        // length set to the cut's size, so the failures lie inside the block rather than at the
        // outer length check.
        if (size >= 2) {
            SetU16(cut, 0, size);
        }
        try {
            const auto strings = StringsOf(cut);
            // A cut that ends between strings may still be an answer, with fewer strings.
            EXPECT_LE(strings.size(), 3u) << size;
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), ::testing::StartsWith("damaged version resource: ")) << size;
        }
    }
}

} // namespace
} // namespace ludrin::pack
