/*
 * Loads the directory of an archive into a TZipDirManager. LoadDir searches the last bytes of the
 * stream backwards for a plausible end record and steps back over the Zip64 locator and end record
 * when present. It then reads the counted central headers through StreamCursor, and these must
 * fill the declared directory size exactly. Next it finds how many bytes precede the archive by
 * matching the first entry to a local header, and shifts the offsets when they leave those bytes
 * out. When there is no end record, or the entries cannot be read and corrupted archives are
 * allowed, TryToBuildCentralDir instead lists the local headers found by SignatureScanner, with
 * sizes from data descriptors found through DescriptorFinder, and RebuildReason records why.
 */
#include "zip/zip_directory.hpp"

#include "bytes/byte_reader.hpp"
#include "zip/name_decoding.hpp"
#include "zip/zip_error.hpp"
#include "zip/zip_stream.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace ludrin::zip {
namespace {

using bytes::ByteReader;

// Bounds each SignatureScanner window; kCursorBlockSize is the least StreamCursor reads on a
// refill, unless the stream ends first.
constexpr std::uint64_t kScanBlockSize = 65535;
constexpr std::size_t kCursorBlockSize = 65536;

// Sequential reads through one buffer: the central directory is read front to back, and
// one system read serves many headers.
class StreamCursor {
public:
    StreamCursor(const ZipStream& stream, std::uint64_t position)
        : stream_(stream), position_(position) {}

    std::uint64_t Position() const { return position_; }

    // Answers count bytes at the current position and moves past them. The span points into
    // buffer_ and holds only until the next Take, because a refill resizes and rewrites the
    // vector. A refill starts at position_ and reads the larger of count and the block size, cut
    // at the stream end. For example, at 90000 in a 100000-byte stream, a 46-byte request reads
    // 10000.
    std::span<const std::uint8_t> Take(std::size_t count) {
        const std::uint64_t end = start_ + buffer_.size();
        if (position_ < start_ || position_ + count > end) {
            const std::uint64_t size = stream_.Size();
            // Written as subtractions, so a huge position or count cannot wrap.
            if (position_ > size || count > size - position_) {
                throw fs::FileReadError("Stream read error");
            }
            const std::uint64_t want =
                std::min<std::uint64_t>(std::max(count, kCursorBlockSize), size - position_);
            buffer_.resize(static_cast<std::size_t>(want));
            stream_.ReadAt(position_, buffer_);
            start_ = position_;
        }
        const auto at = static_cast<std::size_t>(position_ - start_);
        position_ += count;
        return std::span<const std::uint8_t>(buffer_).subspan(at, count);
    }

private:
    const ZipStream& stream_;
    std::uint64_t position_;
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> buffer_;
};

// Forward searches for a signature through one reused window. The rebuild asks for the
// next header again and again, each time a little further on: reading a fresh block for
// every question would read the file once per header.
class SignatureScanner {
public:
    // The pattern holds the signature's four bytes lowest first, the order in which ZIP stores its
    // little-endian fields.
    SignatureScanner(const ZipStream& stream, std::uint32_t signature, std::uint64_t minRemaining)
        : stream_(stream), size_(stream.Size()), minRemaining_(minRemaining) {
        for (int k = 0; k < 4; ++k) {
            pattern_[k] = static_cast<std::uint8_t>(signature >> (8 * k));
        }
    }

    // The first position from `from` on that holds the signature and leaves at least
    // minRemaining bytes to the end; -1 when there is none.
    std::int64_t Find(std::uint64_t from) {
        // A start too close to the end to hold the signature, or minRemaining bytes, ends the
        // search at once.
        while (from < size_ && size_ - from >= minRemaining_ && size_ - from >= 4) {
            // The window is reused while the four bytes at from lie inside it; otherwise a new one
            // starts at from.
            if (from < start_ || from + 4 > start_ + window_.size()) {
                window_.resize(static_cast<std::size_t>(
                    std::min<std::uint64_t>(kScanBlockSize, size_ - from)));
                stream_.ReadAt(from, window_);
                start_ = from;
            }
            for (auto i = static_cast<std::size_t>(from - start_); i + 4 <= window_.size(); ++i) {
                if (std::memcmp(window_.data() + i, pattern_, 4) == 0 &&
                    size_ - (start_ + i) >= minRemaining_) {
                    return static_cast<std::int64_t>(start_ + i);
                }
            }
            if (start_ + window_.size() >= size_) {
                break;
            }
            // With a 65535-byte window at 0, the last start checked is 65531 and the next window
            // begins at 65532, so no start is skipped or checked twice.
            from = start_ + window_.size() - 3; // a signature across the border is seen
        }
        return -1;
    }

private:
    const ZipStream& stream_;
    std::uint64_t size_;
    std::uint64_t minRemaining_;
    std::uint8_t pattern_[4] = {};
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> window_;
};

// The first data descriptor from a position on. Positions only grow during the rebuild,
// so the last answer holds until the asking position passes it: each stretch of the file
// is searched once, however many headers announce a descriptor.
class DescriptorFinder {
public:
    explicit DescriptorFinder(const ZipStream& stream)
        : scanner_(stream, kDataDescriptorSignature, kDataDescriptorSize) {}

    // The cached answer stands when the new start is not before the old one and the hit, if there
    // is one, is not behind it. When there was no hit, none can lie further on. Asked from 100
    // with a hit at 5000, a question from 3000 reuses 5000, while one from 6000 scans again.
    std::int64_t Find(std::uint64_t from) {
        const bool answered = asked_ && from >= askedFrom_ &&
                              (found_ < 0 || static_cast<std::uint64_t>(found_) >= from);
        if (!answered) {
            asked_ = true;
            askedFrom_ = from;
            found_ = scanner_.Find(from);
        }
        return found_;
    }

private:
    SignatureScanner scanner_;
    bool asked_ = false;
    std::uint64_t askedFrom_ = 0;
    std::int64_t found_ = -1;
};

// Reads the fixed fields in their file order; GetCentralDirEnd takes the archive comment that
// follows.
TZipCentralDirEnd ParseCentralDirEnd(ByteReader r) {
    TZipCentralDirEnd e;
    e.signature = r.ReadU32("end record signature");
    e.diskNumber = r.ReadU16("end record disk number");
    e.startDiskNumber = r.ReadU16("end record start disk");
    e.entriesOnDisk = r.ReadU16("end record entries on disk");
    e.entriesCentralDir = r.ReadU16("end record entries");
    e.centralDirSize = r.ReadU32("end record directory size");
    e.offsetStartDir = r.ReadU32("end record directory offset");
    e.commentLength = r.ReadU16("end record comment length");
    return e;
}

TZip64CentralDirEndLocator ParseZip64Locator(ByteReader r) {
    TZip64CentralDirEndLocator l;
    l.signature = r.ReadU32("zip64 locator signature");
    l.startDiskNumber = r.ReadU32("zip64 locator disk");
    l.offsetStartDirEnd = r.ReadU64("zip64 locator end record offset");
    l.totalNumberOfDisks = r.ReadU32("zip64 locator disk count");
    return l;
}

// Stops after the directory offset; any extensible data in the record is not read.
TZip64CentralDirEnd ParseZip64End(ByteReader r) {
    TZip64CentralDirEnd e;
    e.signature = r.ReadU32("zip64 end record signature");
    e.centralDirEndSize = r.ReadU64("zip64 end record size");
    e.versionMadeBy = r.ReadU16("zip64 end record version made by");
    e.versionNeededToExtract = r.ReadU16("zip64 end record version needed");
    e.diskNumber = r.ReadU32("zip64 end record disk number");
    e.startDiskNumber = r.ReadU32("zip64 end record start disk");
    e.entriesOnDisk = r.ReadU64("zip64 end record entries on disk");
    e.entriesCentralDir = r.ReadU64("zip64 end record entries");
    e.centralDirSize = r.ReadU64("zip64 end record directory size");
    e.offsetStartDir = r.ReadU64("zip64 end record directory offset");
    return e;
}

TZipCentralDir ParseCentralDir(ByteReader r) {
    TZipCentralDir c;
    c.signature = r.ReadU32("central header signature");
    c.versionMadeBy = r.ReadU16("central header version made by");
    c.extractVersion = r.ReadU16("central header extract version");
    c.genPurposeFlag = r.ReadU16("central header flags");
    c.compMethod = r.ReadU16("central header method");
    c.lastModTime = r.ReadU16("central header time");
    c.lastModDate = r.ReadU16("central header date");
    c.crc32 = r.ReadU32("central header crc32");
    c.compSize = r.ReadU32("central header compressed size");
    c.unCompSize = r.ReadU32("central header size");
    c.nameLength = r.ReadU16("central header name length");
    c.extraLength = r.ReadU16("central header extra length");
    c.commentLength = r.ReadU16("central header comment length");
    c.diskNumberStart = r.ReadU16("central header disk");
    c.internalAttr = r.ReadU16("central header internal attributes");
    c.externalAttr = r.ReadU32("central header external attributes");
    c.relOffsetLH = r.ReadU32("central header local header offset");
    return c;
}

// Zip64 values come in a fixed order, each only when its header field is escaped.
void ReadZip64Block(ByteReader r, TDirItem& item) {
    // Each value is read only while eight bytes remain (four for the disk), so a short block
    // leaves the later values unset. bHugeFile is set whenever the block is present, even if
    // nothing in it was used.
    const TZipCentralDir& c = item.CentralDir;
    if (c.unCompSize == kZip64Escape32 && r.Remaining() >= 8) {
        item.Zip64ExtInfo.uncompSize = static_cast<std::int64_t>(r.ReadU64("zip64 size"));
    }
    if (c.compSize == kZip64Escape32 && r.Remaining() >= 8) {
        item.Zip64ExtInfo.compSize = static_cast<std::int64_t>(r.ReadU64("zip64 compressed size"));
    }
    if (c.relOffsetLH == kZip64Escape32 && r.Remaining() >= 8) {
        item.Zip64ExtInfo.relOffsetLH = static_cast<std::int64_t>(r.ReadU64("zip64 offset"));
    }
    if (c.diskNumberStart == kZip64Escape16 && r.Remaining() >= 4) {
        item.Zip64ExtInfo.diskNumberStart = r.ReadU32("zip64 disk") & 0xFFFF;
    }
    item.bHugeFile = true;
}

void ReadAesBlock(ByteReader r, TDirItem& item) {
    // A strength from 1 to 3 becomes the algorithm, and any other leaves it as it was. The method
    // in the block replaces the one from the header in every case.
    r.Skip(4, "aes vendor version and id");
    const std::uint8_t strength = r.ReadU8("aes strength");
    const std::uint16_t method = r.ReadU16("aes method");
    if (strength >= 1 && strength <= 3) {
        item.ZipEncryptionAlgorithm = static_cast<TZipCryptoAlgorithm>(strength);
    }
    item.CompressionMethod = method;
}

// Reads the blocks of an extra field into the entry; answers the Unicode name, if any.
std::optional<std::wstring> ReadExtraField(std::span<const std::uint8_t> field, TDirItem& item) {
    ByteReader r(field);
    std::optional<std::wstring> unicodeName;
    // Each block needs its four-byte id and size, so one to three trailing bytes are ignored.
    while (r.Remaining() >= 4) {
        TZipExtraFieldDataBlock block;
        block.headerID = r.ReadU16("extra block id");
        const std::uint16_t declared = r.ReadU16("extra block size");
        // A size that runs past the field is cut to what is left: a declared 40 with 10 bytes
        // remaining takes those 10 and ends the loop. Every block, known or not, is kept in
        // ExtraFields.
        block.dataSize = static_cast<std::uint16_t>(std::min<std::size_t>(declared, r.Remaining()));
        const auto data = r.Take(block.dataSize, "extra block data");
        block.pData.assign(data.begin(), data.end());
        if (block.headerID == kExtraZip64) {
            ReadZip64Block(ByteReader(data), item);
        } else if (block.headerID == kExtraUnicodeName) {
            // Of several Unicode name blocks that decode, the last one wins.
            if (auto name = DecodeUnicodeNameBlock(data)) {
                unicodeName = std::move(name);
            }
        } else if (block.headerID == kExtraAes &&
                   item.CentralDir.extractVersion < kStrongEncryptionVersion &&
                   block.dataSize >= kAesBlockSize) {
            ReadAesBlock(ByteReader(data), item);
        }
        item.ExtraFields.push_back(std::move(block));
    }
    return unicodeName;
}

TDirItem ReadCentralEntry(StreamCursor& cursor, bool oemStep) {
    TDirItem item;
    // The fixed header, name, extra field and comment are taken in this order because the cursor
    // only moves forward. Each span is used up before the next Take.
    item.CentralDir = ParseCentralDir(ByteReader(cursor.Take(kCentralDirHeaderSize)));
    const TZipCentralDir& c = item.CentralDir;
    // A header without its signature is not a header: whatever the count says, the
    // directory is damaged.
    if (c.signature != kCentralDirSignature) {
        throw EZipException(native::kArchiveDamaged);
    }
    item.CompressionMethod = c.compMethod;
    if (c.nameLength > 0) {
        // The OEM step applies only when it was asked for and the language-encoding flag is clear.
        item.Name = DecodeCentralName(cursor.Take(c.nameLength),
                                      oemStep && (c.genPurposeFlag & kFlagLanguageEncoding) == 0);
    }
    if (c.extraLength > 0) {
        if (auto unicodeName = ReadExtraField(cursor.Take(c.extraLength), item)) {
            item.Name = std::move(*unicodeName);
        }
    }
    if (c.commentLength > 0) {
        const auto comment = cursor.Take(c.commentLength);
        item.Comment.assign(comment.begin(), comment.end());
    }
    return item;
}

// The first local header from `start` on that agrees with the first central entry.
std::int64_t CalculateStubSize(const TZipDirManager& dm, std::int64_t endPosition) {
    // With no entries the whole span before endPosition is the answer. Otherwise it scans forward
    // from the first entry's recorded offset for a local header whose version, method, time, date,
    // CRC and sizes equal that entry's, and a hit at offset 0 is taken without comparing. With a
    // 4096-byte stub holding no signature and a first offset of 0, a matching header at 4096 gives
    // 4096. No match gives 0.
    if (dm.CDir.Count() == 0) {
        return endPosition;
    }
    const ZipStream& stream = dm.FCompressedStream;
    const TZipCentralDir& first = dm.CDir[0].CentralDir;
    SignatureScanner headers(stream, kLocalFileHeaderSignature, kLocalFileHeaderSize);
    std::uint64_t from = dm.CDir[0].LocalHeaderOffset();
    while (true) {
        const std::int64_t hit = headers.Find(from);
        if (hit < 0) {
            return 0;
        }
        // The scanner only yields headers whose fixed part fits, so this read stays inside the
        // stream.
        const TZipFileHeader local = ReadLocalFileHeader(stream, static_cast<std::uint64_t>(hit));
        if (hit == 0 ||
            (local.extractVersion == first.extractVersion && local.compMethod == first.compMethod &&
             local.lastModTime == first.lastModTime && local.lastModDate == first.lastModDate &&
             local.crc32 == first.crc32 && local.compSize == first.compSize &&
             local.unCompSize == first.unCompSize)) {
            return hit;
        }
        from = static_cast<std::uint64_t>(hit) + 1;
    }
}

bool IsStubOffsetApplied(const TZipDirManager& dm) {
    for (std::size_t i = 0; i < dm.CDir.Count(); ++i) {
        if (dm.CDir[i].CompressedSize() != 0) {
            // Only the first entry with data decides: if its offset is already at or past the
            // stub, the offsets count from the file start. With StubSize 4096 and that offset at
            // 0, the answer is false and the offsets get shifted.
            return dm.CDir[i].LocalHeaderOffset() >= static_cast<std::uint64_t>(dm.StubSize);
        }
    }
    return true;
}

void AddStubToOffsets(TZipDirManager& dm) {
    const auto stub = static_cast<std::uint64_t>(dm.StubSize);
    for (std::size_t i = 0; i < dm.CDir.Count(); ++i) {
        TDirItem& item = dm.CDir[i];
        // Entries marked as directories keep their offsets.
        if ((item.CentralDir.externalAttr & kAttrDirectory) != 0) {
            continue;
        }
        const std::uint64_t moved = item.LocalHeaderOffset() + stub;
        // An escaped offset, or one that no longer fits in 32 bits, goes to the Zip64 field:
        // 0xFFFFF000 plus a 0x2000 stub gives 0x100001000, which does not fit.
        if (item.CentralDir.relOffsetLH != kZip64Escape32 && moved < kZip64Escape32) {
            item.CentralDir.relOffsetLH = static_cast<std::uint32_t>(moved);
        } else {
            // An offset pushed past 32 bits keeps its value in the Zip64 field.
            item.CentralDir.relOffsetLH = kZip64Escape32;
            item.Zip64ExtInfo.relOffsetLH = static_cast<std::int64_t>(moved);
        }
    }
}

void CheckIfCentralDirIsValid(const TZipDirManager& dm) {
    std::uint64_t total = 0;
    const std::uint64_t size = dm.FCompressedStream.Size();
    for (std::size_t i = 0; i < dm.CDir.Count(); ++i) {
        total += dm.CDir[i].CompressedSize();
        // The running sum and each size must stay within the stream: in a 1000-byte stream, sizes
        // 600 and 500 raise at the second entry.
        if (total > size || dm.CDir[i].CompressedSize() > size) {
            throw EZipException(native::kCompressedSizesTooLarge);
        }
    }
}

} // namespace

TZipFileHeader ParseLocalFileHeader(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    TZipFileHeader h;
    h.signature = r.ReadU32("local header signature");
    h.extractVersion = r.ReadU16("local header extract version");
    h.genPurposeFlag = r.ReadU16("local header flags");
    h.compMethod = r.ReadU16("local header method");
    h.lastModTime = r.ReadU16("local header time");
    h.lastModDate = r.ReadU16("local header date");
    h.crc32 = r.ReadU32("local header crc32");
    h.compSize = r.ReadU32("local header compressed size");
    h.unCompSize = r.ReadU32("local header size");
    h.nameLength = r.ReadU16("local header name length");
    h.extraLength = r.ReadU16("local header extra length");
    return h;
}

TZipFileHeader ReadLocalFileHeader(const ZipStream& stream, std::uint64_t at) {
    std::uint8_t raw[kLocalFileHeaderSize];
    // Reads only the fixed part and does not compare the signature here.
    stream.ReadAt(at, raw);
    return ParseLocalFileHeader(raw);
}

bool CheckCDirEnd(const TZipCentralDirEnd& record, std::uint64_t position,
                  std::uint64_t streamSize) {
    // The record must fit between position and the stream end, and the subtraction form cannot
    // wrap.
    if (position > streamSize || streamSize - position < kCentralDirEndSize) {
        return false;
    }
    const auto end = static_cast<std::int64_t>(position + kCentralDirEndSize);
    const auto size = static_cast<std::int64_t>(record.centralDirSize);
    // Disk numbers or entry counts that contradict each other reject the candidate.
    if (record.startDiskNumber > record.diskNumber ||
        record.entriesOnDisk > record.entriesCentralDir) {
        return false;
    }
    // end is where the record stops. An unescaped directory size must be below end, and on a
    // single disk the directory must begin before end minus its size. With end at 1000 and a size
    // of 300, an offset of 700 or more is refused.
    if (record.centralDirSize != kZip64Escape32 && size >= end) {
        return false;
    }
    if (record.startDiskNumber == record.diskNumber && record.offsetStartDir != kZip64Escape32 &&
        static_cast<std::int64_t>(record.offsetStartDir) >= end - size) {
        return false;
    }
    // The declared comment must fit in the bytes after the record.
    return record.commentLength <= static_cast<std::int64_t>(streamSize) - end;
}

CentralDirEndSearch GetCentralDirEnd(const ZipStream& stream) {
    CentralDirEndSearch result;
    const std::uint64_t size = stream.Size();
    // Only the last kCentralDirEndSearchWindow bytes are searched; a smaller stream is read whole.
    const std::uint64_t window = std::min<std::uint64_t>(size, kCentralDirEndSearchWindow);
    const std::uint64_t windowStart = size - window;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(window));
    stream.ReadAt(windowStart, tail);
    const ByteReader reader(tail);
    // Scans backwards, with i at the last of the four signature bytes, so the candidate nearest
    // the end that passes CheckCDirEnd wins and earlier ones are never looked at.
    for (std::size_t i = tail.size(); i-- > 3;) {
        if (tail[i] != 0x06 || tail[i - 1] != 0x05 || tail[i - 2] != 0x4B || tail[i - 3] != 0x50) {
            continue;
        }
        const std::size_t at = i - 3;
        if (!reader.Fits(at, kCentralDirEndSize)) {
            continue;
        }
        const TZipCentralDirEnd record =
            ParseCentralDirEnd(reader.Sub(at, kCentralDirEndSize, "end record"));
        if (!CheckCDirEnd(record, windowStart + at, size)) {
            continue;
        }
        result.found = true;
        result.position = static_cast<std::int64_t>(windowStart + at);
        result.record = record;
        // The window ends at the stream end, so a comment that passed CheckCDirEnd lies inside it.
        const auto comment =
            reader.At(at + kCentralDirEndSize, record.commentLength, "archive comment");
        result.comment.assign(comment.begin(), comment.end());
        return result;
    }
    return result;
}

namespace {

// The central record that a local header at `at` stands for; its name and extra block are
// read where the file holds them.
TDirItem ItemFromLocalHeader(const ZipStream& stream, std::uint64_t at, const TZipFileHeader& local,
                             bool oemStep) {
    const std::uint64_t size = stream.Size();
    TDirItem item;
    TZipCentralDir& c = item.CentralDir;
    c.signature = local.signature;
    c.versionMadeBy = local.extractVersion;
    c.extractVersion = local.extractVersion;
    c.genPurposeFlag = local.genPurposeFlag;
    c.compMethod = local.compMethod;
    c.lastModTime = local.lastModTime;
    c.lastModDate = local.lastModDate;
    c.crc32 = local.crc32;
    c.compSize = local.compSize;
    c.unCompSize = local.unCompSize;
    c.nameLength = local.nameLength;
    c.extraLength = local.extraLength;
    // An offset at or above the 32-bit escape is stored escaped, with the full value in the Zip64
    // field, in the same form a central record takes.
    c.relOffsetLH = static_cast<std::uint32_t>(std::min<std::uint64_t>(at, kZip64Escape32));
    if (at >= kZip64Escape32) {
        item.Zip64ExtInfo.relOffsetLH = static_cast<std::int64_t>(at);
    }
    item.CompressionMethod = local.compMethod;
    const std::uint64_t nameAt = at + kLocalFileHeaderSize;
    // The scanner guarantees the fixed header fits, so nameAt lies within the stream and the
    // subtraction cannot wrap. A name that runs past the end leaves Name empty.
    if (local.nameLength <= size - nameAt) {
        std::vector<std::uint8_t> name(local.nameLength);
        stream.ReadAt(nameAt, name);
        item.Name = DecodeLocalName(name, oemStep);
    }
    const std::uint64_t extraAt = nameAt + local.nameLength;
    // The extra field is cut at the stream end rather than dropped.
    if (local.extraLength > 0 && extraAt < size) {
        std::vector<std::uint8_t> extra(
            static_cast<std::size_t>(std::min<std::uint64_t>(local.extraLength, size - extraAt)));
        stream.ReadAt(extraAt, extra);
        if (auto unicodeName = ReadExtraField(extra, item)) {
            item.Name = std::move(*unicodeName);
        }
    }
    return item;
}

// Sizes and CRC from the entry's data descriptor, the first one after its header.
void ReadDescriptor(const ZipStream& stream, DescriptorFinder& descriptors, std::uint64_t at,
                    TDirItem& item) {
    // With no descriptor found the entry is marked, and InternalDecompressFile later refuses it
    // instead of trusting the header's sizes.
    const std::int64_t found = descriptors.Find(at);
    if (found < 0) {
        item.DescriptorMissing = true;
        return;
    }
    std::uint8_t dd[kDataDescriptorSize];
    stream.ReadAt(static_cast<std::uint64_t>(found), dd);
    ByteReader r(dd);
    r.Skip(4, "data descriptor signature");
    // Only 32-bit values are read, and they replace the CRC and sizes copied from the local
    // header.
    item.CentralDir.crc32 = r.ReadU32("data descriptor crc32");
    item.CentralDir.compSize = r.ReadU32("data descriptor compressed size");
    item.CentralDir.unCompSize = r.ReadU32("data descriptor size");
}

} // namespace

// Takes local header signatures anywhere in the stream, including inside entries' data, because
// each next search starts just past a signature rather than past the entry. A stream with no local
// header at all raises kInvalidArchive.
void TryToBuildCentralDir(TZipDirManager& dm, bool endRecordFound, bool oemFileNames) {
    dm.CDir.Clear();
    const ZipStream& stream = dm.FCompressedStream;
    const std::uint64_t size = stream.Size();
    SignatureScanner headers(stream, kLocalFileHeaderSignature, kLocalFileHeaderSize);
    DescriptorFinder descriptors(stream);
    std::int64_t hit = headers.Find(0);
    if (hit < 0) {
        throw EZipException(native::kInvalidArchive);
    }
    // Names get the OEM step only when an end record was found.
    const bool oemStep = endRecordFound && oemFileNames;
    for (; hit >= 0; hit = headers.Find(static_cast<std::uint64_t>(hit) + 4)) {
        const auto at = static_cast<std::uint64_t>(hit);
        const TZipFileHeader local = ReadLocalFileHeader(stream, at);
        // A header whose compressed size is not below the stream size, or whose extra length
        // exceeds 260, is passed over.
        if (local.compSize >= size || local.extraLength > 260) {
            continue;
        }
        TDirItem item = ItemFromLocalHeader(stream, at, local, oemStep);
        const bool descriptor = (local.genPurposeFlag & kFlagDataDescriptor) != 0;
        // Only a name ending in a separator makes a folder: an empty file stays a file.
        const bool folderName =
            !item.Name.empty() && (item.Name.back() == L'/' || item.Name.back() == L'\\');
        item.CentralDir.externalAttr =
            (local.unCompSize == 0 && !descriptor && folderName) ? kAttrDirectory : kAttrArchive;
        if (descriptor) {
            ReadDescriptor(stream, descriptors, at, item);
        }
        dm.CDir.Add(std::move(item));
    }
    // With the directory start set to the stream end, InternalDecompressFile's read bound lets
    // each entry read up to the end of the file.
    dm.CentralDirOffset = static_cast<std::int64_t>(size);
}

namespace {

// The Zip64 locator and end record in front of the end record, when there are: answers
// where the directory ends.
std::int64_t ReadZip64Records(TZipDirManager& dm, std::int64_t endPosition) {
    const ZipStream& stream = dm.FCompressedStream;
    // The locator is looked for just before the end record. Its signature makes the archive Zip64
    // and moves endPosition to the locator's start.
    if (endPosition > kZip64CentralDirEndLocatorSize) {
        std::uint8_t raw[kZip64CentralDirEndLocatorSize];
        stream.ReadAt(static_cast<std::uint64_t>(endPosition) - kZip64CentralDirEndLocatorSize,
                      raw);
        const TZip64CentralDirEndLocator locator = ParseZip64Locator(ByteReader(raw));
        if (locator.signature == kZip64CentralDirEndLocatorSignature) {
            dm.FZip64 = true;
            dm.Zip64CentralDirEndLocator = locator;
            endPosition -= kZip64CentralDirEndLocatorSize;
        }
    }
    if (dm.FZip64) {
        bool found = false;
        if (endPosition > kZip64CentralDirEndSize) {
            std::uint8_t raw[kZip64CentralDirEndSize];
            // The Zip64 end record is read at the locator's offset, while endPosition moves back
            // by the record's fixed size as though the record lay right before the locator.
            stream.ReadAt(dm.Zip64CentralDirEndLocator.offsetStartDirEnd, raw);
            dm.Zip64CentralDirEnd = ParseZip64End(ByteReader(raw));
            found = dm.Zip64CentralDirEnd.signature == kZip64CentralDirEndSignature;
        }
        // A locator without a valid record raises, and so does an end position too small to hold
        // one.
        if (!found) {
            throw EZipException(native::kNoZip64DirEnd);
        }
        endPosition -= kZip64CentralDirEndSize;
    }
    return endPosition;
}

// The counted central headers, which must fill the directory's declared size exactly.
// Before it raises, `damage` says why they are not the directory, where it can tell.
void ReadCentralEntries(TZipDirManager& dm, std::int64_t endPosition, bool oemFileNames,
                        std::string& damage) {
    const ZipStream& stream = dm.FCompressedStream;
    const std::uint64_t dirSize =
        dm.FZip64 ? dm.Zip64CentralDirEnd.centralDirSize : dm.CentralDirEnd.centralDirSize;
    const std::uint64_t count =
        dm.FZip64 ? dm.Zip64CentralDirEnd.entriesCentralDir : dm.CentralDirEnd.entriesCentralDir;
    // A directory larger than everything before the end raises a read error.
    if (dirSize > static_cast<std::uint64_t>(endPosition)) {
        throw fs::FileReadError("Stream read error");
    }
    const std::uint64_t dirStart = static_cast<std::uint64_t>(endPosition) - dirSize;
    dm.CentralDirOffset = static_cast<std::int64_t>(dirStart);
    // Room for the entries the stream can really hold, not what a record claims.
    dm.CDir.Reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(count, (stream.Size() - dirStart) / kCentralDirHeaderSize)));
    const std::string counted = "the end record counts " + std::to_string(count) + " entries";
    StreamCursor cursor(stream, dirStart);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Reading past the declared size is noted once but does not stop the loop. Reading goes on
        // until the count is reached or a header fails.
        if (cursor.Position() >= dirStart + dirSize && damage.empty()) {
            damage = counted + ", the directory's " + std::to_string(dirSize) + " bytes hold " +
                     std::to_string(i);
        }
        try {
            dm.CDir.Add(ReadCentralEntry(cursor, oemFileNames));
        } catch (const EZipException&) {
            if (damage.empty()) {
                damage = "central header " + std::to_string(i) + " has no signature";
            }
            throw;
        }
    }
    // The counted entries must fill the directory exactly: a count that leaves headers
    // unread, or reads past them, lists what no peer lists.
    if (cursor.Position() != dirStart + dirSize) {
        // A count of 4 that consumes 400 of a 460-byte directory reports that they fill 400 of the
        // directory's 460 bytes, then raises.
        if (damage.empty()) {
            damage = counted + ", which fill " + std::to_string(cursor.Position() - dirStart) +
                     " of the directory's " + std::to_string(dirSize) + " bytes";
        }
        throw EZipException(native::kArchiveDamaged);
    }
}

// The directory from the local headers, and why (RebuildReason).
void Rebuild(TZipDirManager& dm, bool endRecordFound, bool oemFileNames, std::string reason) {
    TryToBuildCentralDir(dm, endRecordFound, oemFileNames);
    dm.RebuildReason = std::move(reason);
}

} // namespace

void LoadDir(TZipDirManager& dm, const DirectoryReadOptions& options,
             const CentralDirEndSearch* searched) {
    const ZipStream& stream = dm.FCompressedStream;
    dm.CDir.Clear();
    dm.CentralDirEnd = {};
    dm.ArchiveComment.clear();
    dm.FZip64 = false;
    dm.StubSize = 0;
    dm.RebuildReason.clear();

    // A caller that has already run GetCentralDirEnd passes its result, and the search is not
    // repeated.
    CentralDirEndSearch end = searched != nullptr ? *searched : GetCentralDirEnd(stream);
    if (!end.found) {
        // Without an end record the directory is rebuilt whatever OpenCorruptedArchives says.
        Rebuild(dm, false, options.OEMFileNames, "no end record");
        return;
    }
    dm.CentralDirEnd = end.record;
    dm.ArchiveComment = std::move(end.comment);
    std::int64_t endPosition = end.position;

    endPosition = ReadZip64Records(dm, endPosition);
    // An escaped entry count with no Zip64 records gives no count to read, so the directory is
    // rebuilt.
    if (!dm.FZip64 && dm.CentralDirEnd.entriesCentralDir == kZip64Escape16) {
        Rebuild(dm, true, options.OEMFileNames,
                "the end record's entry count is escaped, with no Zip64 records");
        return;
    }

    // The last disk is the end record's disk unless that is escaped; then it is the Zip64 disk
    // count minus one, or 0. A locator that counts one disk gives 0 and passes.
    const std::int64_t lastDisk =
        dm.CentralDirEnd.diskNumber != kZip64Escape16
            ? dm.CentralDirEnd.diskNumber
            : (dm.FZip64 ? std::int64_t{dm.Zip64CentralDirEndLocator.totalNumberOfDisks} - 1 : 0);
    if (lastDisk > 0) {
        // Multi-volume archives are not read by this installer.
        throw EZipException(native::kCannotOpenArchive);
    }

    std::string damage;
    try {
        // Any std::exception from reading the entries is raised again in strict mode. Otherwise
        // the directory is rebuilt, keeping the recorded damage or the exception's message as the
        // reason.
        ReadCentralEntries(dm, endPosition, options.OEMFileNames, damage);
    } catch (const std::exception& error) {
        if (!options.OpenCorruptedArchives) {
            throw;
        }
        Rebuild(dm, true, options.OEMFileNames,
                damage.empty() ? std::string("the directory cannot be read: ") + error.what()
                               : std::move(damage));
        return;
    }

    // The size check runs only in strict mode, so a load that allows corrupted archives skips it
    // even when the directory read cleanly.
    if (!options.OpenCorruptedArchives) {
        CheckIfCentralDirIsValid(dm);
    }
    // The stub is measured from endPosition after the Zip64 records were stepped over. The offsets
    // are shifted only when the first entry with data still points inside the stub.
    dm.StubSize = CalculateStubSize(dm, endPosition);
    if (!IsStubOffsetApplied(dm)) {
        AddStubToOffsets(dm);
    }
}

} // namespace ludrin::zip
