// Decoding one entry: stored and deflated data, the chunking, the checks against the
// directory, the output bound, decryption and the progress points.

#include "unit/zip/zip_test_util.hpp"
#include "zip/zip_error.hpp"

#include <gtest/gtest.h>

namespace ludrin::zip {
namespace {

using namespace test;
using ludrin::testing::Crc32;
using ludrin::testing::Deflate;
using ludrin::testing::RandomBytes;
using ludrin::testing::TextBytes;
using ludrin::testing::WriteZip;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

// Every test entry is named entry.bin, nine bytes long, which the flipDataByte offset in
// FailedChecks relies on.
ZipEntryPlan Entry(const std::string& data, std::uint16_t method) {
    return ludrin::testing::MakeEntry("entry.bin", data, method);
}

// Wraps one entry in an archive and loads it, so Decode(*archive, 0) decodes that entry.
std::unique_ptr<LoadedArchive> One(const ZipEntryPlan& entry) {
    ZipArchivePlan plan;
    plan.entries = {entry};
    return Load(WriteZip(plan));
}

TEST(ZipDecoder, StoredAndDeflatedEntriesOfEverySize) {
    struct Case {
        const char* what;
        std::string data;
        std::uint16_t method;
    };
    // Sizes are chosen around kDecodeChunkSize. Random bytes hardly compress, so two chunks plus
    // five bytes still span more than two input chunks. Repetitive text compresses so well that
    // one input chunk inflates into several output buffers.
    const std::vector<Case> cases{
        {"empty stored", "", 0},
        {"empty deflated", "", 8},
        {"one byte", "x", 8},
        {"stored, several pieces", RandomBytes(200000, 1), 0},
        {"stored, several chunks", RandomBytes(kDecodeChunkSize * 2 + 17, 2), 0},
        // More than one 1 MiB chunk of compressed input, one inflate state across them.
        {"deflated, several input chunks", RandomBytes(kDecodeChunkSize * 2 + 5, 3), 8},
        {"deflated, several output buffers per chunk", TextBytes(9 * kDecodeChunkSize, 4), 8},
    };
    for (const Case& c : cases) {
        const auto archive = One(Entry(c.data, c.method));
        const Decoded d = Decode(*archive, 0);
        EXPECT_TRUE(d.result.ok) << c.what;
        EXPECT_TRUE(d.data == c.data) << c.what;
    }
}

TEST(ZipDecoder, DataStartsAfterTheLocalHeadersOwnNameAndExtra) {
    // The local extra (300 bytes) differs in length from the central one (32). A data offset
    // computed from the central directory's lengths would therefore start in the wrong place and
    // fail to decode.
    ZipEntryPlan entry = Entry(TextBytes(3000, 5), 8);
    entry.localExtra = ludrin::testing::ExtraBlock(0x7075, std::string(300, 'L'));
    entry.centralExtra = ludrin::testing::ExtraBlock(0x000A, std::string(32, 'C'));
    const auto archive = One(entry);
    EXPECT_EQ(Decode(*archive, 0).data, entry.data);
}

TEST(ZipDecoder, FailedChecks) {
    struct Case {
        const char* what;
        ZipEntryPlan entry;
        std::function<void(std::string&)> damage;
        bool ok;
    };
    const std::string text = TextBytes(20000, 6);
    auto withCrc = [](ZipEntryPlan e, std::uint32_t crc) {
        e.crc = crc;
        return e;
    };
    auto withSize = [](ZipEntryPlan e, std::uint32_t size) {
        e.declaredSize = size;
        return e;
    };
    // 30 is the fixed local header size and 9 the length of entry.bin, so this flips byte 40 of
    // the entry's data, for either method.
    auto flipDataByte = [](std::string& bytes) {
        bytes[30 + 9 + 40] ^= 0x55;
    };
    ZipEntryPlan strong = withCrc(Entry(text, 8), 0x12345678);
    strong.extractVersion = 0x4114;
    // Valid deflate data followed by four extra bytes must fail rather than have the tail ignored.
    ZipEntryPlan trailing = Entry(text, 8);
    trailing.compressedData = Deflate(text) + "tail";
    ZipEntryPlan garbage = Entry(text, 8);
    garbage.compressedData = RandomBytes(500, 9);
    // Method 12 fails by result, unlike method 9, which throws (see Deflate64RaisesItsOwnError).
    ZipEntryPlan unknown = Entry(text, 12);
    unknown.compressedData = "bzip2 data";
    const std::vector<Case> cases{
        {"stored, wrong CRC", withCrc(Entry(text, 0), 1), nullptr, false},
        {"deflated, wrong CRC", withCrc(Entry(text, 8), 1), nullptr, false},
        {"deflated, flipped data byte", Entry(text, 8), flipDataByte, false},
        {"stored, flipped data byte", Entry(text, 0), flipDataByte, false},
        {"size declared smaller", withSize(Entry(text, 8), 1000), nullptr, false},
        {"size declared larger", withSize(Entry(text, 8), 30000), nullptr, false},
        {"stored, size declared smaller", withSize(Entry(text, 0), 1000), nullptr, false},
        {"extract version 0x4114 still checks the CRC", strong, nullptr, false},
        {"bytes after the deflate data", trailing, nullptr, false},
        {"not deflate data", garbage, nullptr, false},
        {"unknown method", unknown, nullptr, false},
    };
    for (const Case& c : cases) {
        ZipArchivePlan plan;
        plan.entries = {c.entry};
        std::string bytes = WriteZip(plan);
        if (c.damage) {
            c.damage(bytes);
        }
        const auto archive = Load(bytes);
        const Decoded d = Decode(*archive, 0);
        // Example: with a declared size of 1000, the 20000-byte text yields at most 1000 bytes of
        // output.
        EXPECT_EQ(d.result.ok, c.ok) << c.what;
        // Never more output than the directory declares.
        EXPECT_LE(d.data.size(), archive->dm.CDir[0].UncompressedSize()) << c.what;
    }
}

// The CRC is compared only after the data has been written, so all 150000 bytes reach the output
// before the failure is reported.
TEST(ZipDecoder, StoredEntryWithWrongCrcFailsAfterWritingAllItsBytes) {
    const std::string data = RandomBytes(150000, 7);
    ZipEntryPlan entry = Entry(data, 0);
    entry.crc = Crc32(data) ^ 1;
    const Decoded d = Decode(*One(entry), 0);
    EXPECT_FALSE(d.result.ok);
    EXPECT_EQ(d.data, data);
}

TEST(ZipDecoder, HugeDeclaredSizeAllocatesNothingForIt) {
    // A small entry that claims 4 GiB: the decoding fails by size, with bounded buffers.
    ZipEntryPlan entry = Entry(TextBytes(1000, 8), 8);
    // 0xFFFFFFFE claims almost 4 GiB. The output still holds exactly the 1000 real bytes, and the
    // entry fails because the size falls short.
    entry.declaredSize = 0xFFFFFFFE;
    const Decoded d = Decode(*One(entry), 0);
    EXPECT_FALSE(d.result.ok);
    EXPECT_EQ(d.data, entry.data);
}

TEST(ZipDecoder, ReadStopsAtTheCentralDirectory) {
    // The compressed size reaches past the directory start: only the real data is read.
    ZipEntryPlan entry = Entry(TextBytes(50000, 9), 8);
    // The declared compressed size reaches far past the directory, yet the read is bounded where
    // the central directory begins, so the entry decodes correctly.
    entry.declaredCompressedSize = 0x00FFFFFF;
    const Decoded d = Decode(*One(entry), 0);
    EXPECT_TRUE(d.result.ok);
    EXPECT_EQ(d.data, entry.data);
}

TEST(ZipDecoder, Deflate64RaisesItsOwnError) {
    ZipEntryPlan entry = Entry("data", 9);
    entry.compressedData = "zz";
    const auto archive = One(entry);
    // Method 9 throws EZipException with native error 55 instead of returning a failed result.
    // FAIL() catches a return without a throw.
    try {
        Decode(*archive, 0);
        FAIL();
    } catch (const EZipException& e) {
        EXPECT_EQ(e.NativeError(), 55);
        EXPECT_STREQ(e.what(),
                     "Deflate64 compression method is not supported - Native error: 00055");
    }
}

TEST(ZipDecoder, TruncatedLocalHeaderIsTheStreamsReadError) {
    ZipArchivePlan plan;
    plan.entries = {Entry("abc", 0)};
    std::string bytes = WriteZip(plan);
    const auto archive = Load(bytes);
    // A copy of the item is changed, so the loaded directory stays intact. An offset 10 bytes
    // before the end leaves no room for a 30-byte local header, and the stream's read error
    // escapes InternalDecompressFile as fs::FileReadError.
    TDirItem item = archive->dm.CDir[0];
    item.CentralDir.relOffsetLH = static_cast<std::uint32_t>(bytes.size() - 10);
    PlainHooks hooks;
    MemoryZipOutput out;
    EXPECT_THROW(InternalDecompressFile(archive->dm, item, out, hooks), fs::FileReadError);
}

TEST(ZipDecoder, TraditionalEncryption) {
    const std::string data = TextBytes(70000, 10);
    struct Case {
        const char* what;
        std::uint16_t method;
        bool descriptor;
        std::string password;
        std::vector<std::string> answers;
        bool ok;
        bool skipped;
        int asked;
    };
    // hooks.password is tried first, then each answer in turn as the prompt's reply, and asked
    // counts the prompts. An empty answer list acts as a cancel, which marks the entry skipped and
    // not ok.
    const std::vector<Case> cases{
        {"stored, right password", 0, false, "secret", {}, true, false, 0},
        {"deflated, right password", 8, false, "secret", {}, true, false, 0},
        {"check byte from the time", 8, true, "secret", {}, true, false, 0},
        {"no password, prompt answers it", 8, false, "", {"secret"}, true, false, 1},
        {"wrong, then right", 8, true, "wrong", {"nope", "secret"}, true, false, 2},
        {"no password, prompt cancelled", 8, false, "", {}, false, true, 1},
    };
    for (const Case& c : cases) {
        ZipEntryPlan entry = Entry(data, c.method);
        entry.password = "secret";
        // With a data descriptor, the encryption header's check byte comes from the file time, as
        // the ZIP format specifies, since the CRC is not yet known when that header is written.
        entry.dataDescriptor = c.descriptor;
        const auto archive = One(entry);
        PlainHooks hooks;
        hooks.password = c.password;
        hooks.answers = c.answers;
        const Decoded d = Decode(*archive, 0, hooks);
        EXPECT_EQ(d.result.ok, c.ok) << c.what;
        EXPECT_EQ(d.result.skipped, c.skipped) << c.what;
        EXPECT_EQ(hooks.asked, c.asked) << c.what;
        if (c.ok) {
            EXPECT_TRUE(d.data == data) << c.what;
        }
    }
}

TEST(ZipDecoder, ProgressPoints) {
    struct Case {
        const char* what;
        std::string data;
        std::uint16_t method;
        std::int64_t progressMax;
        std::vector<std::int64_t> reported;
    };
    // Three chunks plus ten bytes, so inflating takes four steps, the last one yielding the ten
    // bytes.
    const std::string big = TextBytes(3 * kDecodeChunkSize + 10, 11);
    // progressMax is the uncompressed size, except that both empty entries report 2. Stored data
    // reports after each 65535-byte piece (65535, 131070, 150000). Deflated data reports the bytes
    // inflated so far before each step.
    const std::vector<Case> cases{
        {"empty stored: nothing to report", "", 0, 2, {}},
        {"empty deflated: one point at 0", "", 8, 2, {0}},
        {"small deflated: one point at 0", "abc", 8, 3, {0}},
        {"stored: after each piece", std::string(150000, 's'), 0, 150000, {65535, 131070, 150000}},
        // One point per inflate step: each fills the 1 MiB output buffer.
        {"deflated: bytes inflated before each step",
         big,
         8,
         static_cast<std::int64_t>(big.size()),
         {0, 1 << 20, 2 << 20, 3 << 20}},
    };
    for (const Case& c : cases) {
        PlainHooks hooks;
        const Decoded d = Decode(*One(Entry(c.data, c.method)), 0, hooks);
        EXPECT_TRUE(d.result.ok) << c.what;
        EXPECT_EQ(hooks.progressMax, c.progressMax) << c.what;
        EXPECT_EQ(hooks.reported, c.reported) << c.what;
    }
}

TEST(ZipDecoder, CancelFromProgressStopsTheEntry) {
    for (const std::uint16_t method : {0, 8}) {
        const std::string data = TextBytes(4 * kDecodeChunkSize, 12);
        PlainHooks hooks;
        // With cancelAt at 1, exactly two progress points are recorded before the entry stops, so
        // for both methods the output stays short of the 4-chunk input.
        hooks.cancelAt = 1;
        const Decoded d = Decode(*One(Entry(data, method)), 0, hooks);
        EXPECT_FALSE(d.result.ok) << method;
        EXPECT_LT(d.data.size(), data.size()) << method;
        EXPECT_EQ(hooks.reported.size(), 2u) << method;
    }
}

} // namespace
} // namespace ludrin::zip
