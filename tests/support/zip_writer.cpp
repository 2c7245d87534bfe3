/*
 * Writes ZIP archives byte by byte from a plan, with helpers for little-endian fields, CRC-32, raw
 * deflate, extra blocks and repeatable test content. WriteZip makes two passes over the entries.
 * The first pass writes each local header, body and optional data descriptor, and records the
 * entry's offset, CRC and sizes in a Written. The second pass writes the central directory from
 * those records, and end records close the archive. Encrypted bodies go through an Encryptor made
 * afresh for each entry.
 */
#include "support/zip_writer.hpp"

#include <zlib.h>

#include <stdexcept>

namespace ludrin::testing {
namespace {

// A field too small for its value is set to all ones, and the value is then kept in a Zip64 block.
constexpr std::uint32_t kEscape = 0xFFFFFFFF;

// Traditional PKWARE encryption, written straight from the format's description.
class Encryptor {
public:
    // The keys are primed with each password byte in turn; an empty password leaves them at their
    // start values.
    explicit Encryptor(const std::string& password) {
        for (char c : password) {
            Update(static_cast<std::uint8_t>(c));
        }
    }
    std::string Encrypt(const std::string& plain) {
        std::string out;
        for (char c : plain) {
            // The key byte comes from keys_[2] before the update, and the update takes the plain
            // byte, so decryption must recover each byte before feeding it back.
            const std::uint32_t t = (keys_[2] | 2) & 0xFFFF;
            const auto k = static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
            out += static_cast<char>(static_cast<std::uint8_t>(c) ^ k);
            Update(static_cast<std::uint8_t>(c));
        }
        return out;
    }

private:
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t b) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) {
            // One bitwise step of reflected CRC-32; 0u - (crc & 1) is all ones when the low bit is
            // set and zero otherwise, selecting whether the polynomial is applied.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc;
    }
    void Update(std::uint8_t b) {
        keys_[0] = Crc(keys_[0], b);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
    }
    std::uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};

// What the central directory needs of a written entry: the local header's offset counted from
// base, the CRC written and both sizes.
struct Written {
    std::uint64_t offset;
    std::uint32_t crc;
    std::uint64_t compressed;
    std::uint64_t size;
};

} // namespace

std::string Le16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(static_cast<std::uint16_t>(v >> 16));
}
std::string Le64(std::uint64_t v) {
    return Le32(static_cast<std::uint32_t>(v)) + Le32(static_cast<std::uint32_t>(v >> 32));
}

std::uint32_t Crc32(const std::string& data) {
    // Starts from 0, so the result is the CRC of data alone.
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string Deflate(const std::string& data, int level) {
    z_stream s{};
    // Negative window bits give raw deflate, with no zlib header or trailer.
    if (deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound sizes the buffer so that one Z_FINISH call can finish; any other outcome
    // reaches the throw below.
    std::string out(deflateBound(&s, static_cast<uLong>(data.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    // deflateEnd runs before the result check, so a throw frees the stream first.
    deflateEnd(&s);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return out;
}

std::string ExtraBlock(std::uint16_t id, const std::string& data) {
    return Le16(id) + Le16(static_cast<std::uint16_t>(data.size())) + data;
}

std::string UnicodeNameBlock(const std::u16string& name) {
    std::string data = "NUCX" + Le32(static_cast<std::uint32_t>(name.size()));
    for (char16_t c : name) {
        data += Le16(c);
    }
    return ExtraBlock(0x554E, data);
}

std::string AesBlock(std::uint8_t strength, std::uint16_t method) {
    return ExtraBlock(0x9901,
                      Le16(2) + "AE" + std::string(1, static_cast<char>(strength)) + Le16(method));
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::string out(size, '\0');
    // A 32-bit xorshift seeded from `seed`, keeping each step's low byte, so the same seed always
    // yields the same bytes.
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

std::string TextBytes(std::size_t size, std::uint32_t seed) {
    static const char* const kWords[] = {"ludrin ", "lettore ",   "archivio ", "file ",
                                         "dati ",   "cartella\n", "brenvoss ", "codec "};
    std::string out;
    std::uint32_t x = seed + 7;
    // Whole words are appended until the size is reached, then the last one is cut, so the text
    // may end mid-word.
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        out += kWords[(x >> 16) % 8];
    }
    out.resize(size);
    return out;
}

ZipEntryPlan MakeEntry(const std::string& name, const std::string& data, std::uint16_t method) {
    ZipEntryPlan e;
    e.name = name;
    e.data = data;
    e.method = method;
    return e;
}

std::string WriteZip(const ZipArchivePlan& plan) {
    std::string out = plan.stub;
    // With offsetsIncludeStub false, every offset is counted from the end of the stub, as if the
    // archive began there.
    const std::uint64_t base = plan.offsetsIncludeStub ? 0 : plan.stub.size();
    std::vector<Written> written;
    for (const ZipEntryPlan& e : plan.entries) {
        // A planned crc replaces the real one everywhere it is written, including the encryption
        // check byte.
        Written w{out.size() - base, e.crc.value_or(Crc32(e.data)), 0, e.data.size()};
        std::string body =
            e.compressedData ? *e.compressedData : (e.method == 8 ? Deflate(e.data) : e.data);
        std::uint16_t flags = e.flags;
        if (!e.password.empty()) {
            flags |= 1;
            // The 12-byte encryption header is 11 bytes from RandomBytes seeded by the data size,
            // then a check byte: the time's high byte when a descriptor carries the CRC, otherwise
            // the CRC's high byte. It is encrypted with the body, so the compressed size counts
            // it.
            std::string header = RandomBytes(11, static_cast<std::uint32_t>(e.data.size()));
            header += static_cast<char>(e.dataDescriptor ? (e.time >> 8) : (w.crc >> 24));
            body = Encryptor(e.password).Encrypt(header + body);
        }
        if (e.dataDescriptor) {
            flags |= 8;
        }
        w.compressed = body.size();
        // With a descriptor the local CRC and sizes are zero, but zip64 wins for the sizes, which
        // then read 0xFFFFFFFF.
        const std::uint32_t localCrc = e.dataDescriptor ? 0 : w.crc;
        std::string localExtra = e.localExtra;
        if (e.zip64) {
            // The Zip64 block goes before any planned extra bytes, with the uncompressed size
            // first.
            localExtra = ExtraBlock(1, Le64(w.size) + Le64(w.compressed)) + localExtra;
        }
        const auto localSize = [&](std::uint64_t v) -> std::uint32_t {
            return e.zip64 ? kEscape : (e.dataDescriptor ? 0 : static_cast<std::uint32_t>(v));
        };
        out += Le32(0x04034B50) + Le16(e.extractVersion) + Le16(flags) + Le16(e.method) +
               Le16(e.time) + Le16(e.date) + Le32(localCrc) + Le32(localSize(w.compressed)) +
               Le32(localSize(w.size)) + Le16(static_cast<std::uint16_t>(e.name.size())) +
               Le16(static_cast<std::uint16_t>(localExtra.size())) + e.name + localExtra + body;
        if (e.dataDescriptor) {
            // The descriptor carries 32-bit sizes, zip64 or not.
            out += (e.descriptorSignature ? Le32(0x08074B50) : std::string()) + Le32(w.crc) +
                   Le32(static_cast<std::uint32_t>(w.compressed)) +
                   Le32(static_cast<std::uint32_t>(w.size));
        }
        written.push_back(w);
    }
    const std::uint64_t dirStart = out.size() - base;
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const ZipEntryPlan& e = plan.entries[i];
        const Written& w = written[i];
        std::string extra = e.centralExtra;
        if (e.zip64) {
            extra = ExtraBlock(1, Le64(w.size) + Le64(w.compressed) + Le64(w.offset)) + extra;
        }
        // The same flag bits as the local header, recomputed from the plan.
        std::uint16_t flags = e.flags | (e.password.empty() ? 0 : 1) | (e.dataDescriptor ? 8 : 0);
        // Declared sizes replace the real ones unless zip64 escapes them; the disk start and
        // internal attributes are written as zero.
        out +=
            Le32(0x02014B50) + Le16(e.versionMadeBy) + Le16(e.extractVersion) + Le16(flags) +
            Le16(e.method) + Le16(e.time) + Le16(e.date) + Le32(w.crc) +
            Le32(e.zip64 ? kEscape
                         : e.declaredCompressedSize.value_or(
                               static_cast<std::uint32_t>(w.compressed))) +
            Le32(e.zip64 ? kEscape : e.declaredSize.value_or(static_cast<std::uint32_t>(w.size))) +
            Le16(static_cast<std::uint16_t>(e.name.size())) +
            Le16(static_cast<std::uint16_t>(extra.size())) +
            Le16(static_cast<std::uint16_t>(e.comment.size())) + Le16(0) + Le16(0) +
            Le32(e.externalAttr) + Le32(e.zip64 ? kEscape : static_cast<std::uint32_t>(w.offset)) +
            e.name + extra + e.comment;
    }
    const std::uint64_t dirSize = out.size() - base - dirStart;
    const auto count = static_cast<std::uint16_t>(plan.entries.size());
    if (plan.zip64EndRecords) {
        // Taken before the optional Zip64 end record is written, so when that record is omitted
        // the locator points at itself.
        const std::uint64_t endAt = out.size() - base;
        if (!plan.omitZip64EndRecord) {
            // 44 is the record's size after its first 12 bytes; both version fields are 45 and
            // both disk numbers 0.
            out += Le32(0x06064B50) + Le64(44) + Le16(45) + Le16(45) + Le32(0) + Le32(0) +
                   Le64(plan.entries.size()) + Le64(plan.entries.size()) + Le64(dirSize) +
                   Le64(dirStart);
        }
        // Locator: disk 0, the Zip64 end record's offset, and one disk in all.
        out += Le32(0x07064B50) + Le32(0) + Le64(endAt) + Le32(1);
    }
    const bool z = plan.zip64EndRecords;
    // With Zip64 end records the counts, size and offset here are escaped to all ones; a declared
    // comment length may differ from the comment actually written.
    out +=
        Le32(0x06054B50) + Le16(0) + Le16(0) + Le16(z ? 0xFFFF : count) + Le16(z ? 0xFFFF : count) +
        Le32(z ? kEscape : static_cast<std::uint32_t>(dirSize)) +
        Le32(z ? kEscape : static_cast<std::uint32_t>(dirStart)) +
        Le16(plan.declaredCommentLength.value_or(static_cast<std::uint16_t>(plan.comment.size()))) +
        plan.comment;
    return out;
}

} // namespace ludrin::testing
