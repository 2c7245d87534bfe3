/*
 * Decodes one archive entry into a ZipOutput. InternalDecompressFile reads the entry's local
 * header to find where its data starts, bounds the read by the start of the central directory, and
 * turns away methods and encryption it does not handle before handing over to EntryDecoder.
 * EntryDecoder::Run checks the password of an encrypted entry, then reads the data in chunks
 * through DecodeBuffers. Each chunk is decrypted with the key state left by the header check and
 * then copied or inflated. Every decoded byte passes through Emit, which keeps the running CRC-32
 * and byte count and forwards to WriteDecoded. At the end, the count must equal the directory size
 * and the CRC the directory CRC.
 */
#include "zip/zip_decoder.hpp"

#include "hash/crc32.hpp"
#include "zip/zip_crypto.hpp"
#include "zip/zip_directory.hpp"
#include "zip/zip_error.hpp"
#include "zip/zip_stream.hpp"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace ludrin::zip {
namespace {

// One entry's decoding state: the CRC, the counters and the output bound.
class EntryDecoder {
public:
    // Holds references only, so the stream, entry, output, hooks and buffers must outlive the
    // decoder; InternalDecompressFile runs it as a temporary for that reason.
    EntryDecoder(const TZipDirManager& dm, const TDirItem& item, ZipOutput& out,
                 ZipDecodeHooks& hooks, DecodeBuffers& buffers)
        : stream_(dm.FCompressedStream), item_(item), out_(out), hooks_(hooks), buffers_(buffers),
          expected_(item.UncompressedSize()) {}

    ZipDecodeResult Run(std::uint64_t dataStart, std::uint64_t toRead);

private:
    enum class Password { Accepted, Skipped, Failed };
    Password PrepareDecryption(std::uint64_t& position, std::uint64_t& toRead);
    bool DecodeStored(std::span<std::uint8_t> chunk, std::uint64_t bytesRead);
    bool DecodeDeflated(z_stream& inflater, std::span<std::uint8_t> chunk);
    bool Emit(std::span<const std::uint8_t> bytes);

    const ZipStream& stream_;
    const TDirItem& item_;
    ZipOutput& out_;
    ZipDecodeHooks& hooks_;
    DecodeBuffers& buffers_;
    const std::uint64_t expected_;
    // Set only once a password's decrypted header passes its check. Its state after the 12 header
    // bytes decrypts the first data chunk, and it keeps advancing from chunk to chunk.
    std::optional<PkzipClassicKeys> keys_;
    std::uint32_t crc_ = 0;
    std::uint64_t produced_ = 0;
    bool streamEnded_ = false;
    std::span<std::uint8_t> output_;
};

// Deleter for the unique_ptr in Run: it ends the inflater on every return path but frees nothing,
// since the z_stream itself lives on Run's stack.
struct InflateEnd {
    void operator()(z_stream* s) const { inflateEnd(s); }
};

// Sends decoded bytes on, never past the size the directory gives: a larger output is a
// failed entry, not a full disk.
bool EntryDecoder::Emit(std::span<const std::uint8_t> bytes) {
    // room cannot wrap, because produced_ never passes expected_. With 10 bytes expected, 8
    // produced and 5 offered, only 2 are hashed and written and produced_ becomes 10. False then
    // comes back even when the write itself succeeds.
    const std::uint64_t room = expected_ - produced_;
    const bool overflow = bytes.size() > room;
    if (overflow) {
        bytes = bytes.first(static_cast<std::size_t>(room));
    }
    crc_ = hash::Crc32(crc_, bytes);
    produced_ += bytes.size();
    return WriteDecoded(bytes, out_, hooks_) && !overflow;
}

EntryDecoder::Password EntryDecoder::PrepareDecryption(std::uint64_t& position,
                                                       std::uint64_t& toRead) {
    // The 12-byte encryption header counts against the compressed size, so toRead drops before any
    // password is tried.
    constexpr std::size_t kHeaderSize = 12;
    if (toRead < kHeaderSize) {
        return Password::Failed;
    }
    toRead -= kHeaderSize;
    const TZipCentralDir& c = item_.CentralDir;
    // The last decrypted header byte must equal this check byte: the high byte of the modification
    // time when the data-descriptor flag is set, otherwise the high byte of the CRC.
    const std::uint8_t check = (c.genPurposeFlag & kFlagDataDescriptor) != 0
                                   ? static_cast<std::uint8_t>(c.lastModTime >> 8)
                                   : static_cast<std::uint8_t>(c.crc32 >> 24);
    while (true) {
        bool accepted = false;
        if (!hooks_.Password().empty()) {
            std::uint8_t header[kHeaderSize];
            try {
                stream_.ReadAt(position, header);
            } catch (const fs::FileReadError&) {
                return Password::Failed;
            }
            // The keys are rebuilt from the password on each attempt, because decrypting the
            // header has already moved the previous attempt's state.
            keys_.emplace(hooks_.Password());
            keys_->Decrypt(header);
            accepted = header[kHeaderSize - 1] == check;
        }
        if (accepted) {
            position += kHeaderSize;
            return Password::Accepted;
        }
        // Without the event there is one attempt, and a refused one cannot decode.
        if (hooks_.SuppressPasswordEvent()) {
            return Password::Failed;
        }
        // A false answer sends the loop back to try Password() again, so it keeps asking until a
        // password passes or the hooks answer to skip.
        if (hooks_.AskPassword(item_.Name)) {
            return Password::Skipped;
        }
    }
}

// Writes the chunk in pieces of at most kStoredPieceSize, reporting before each piece the entry's
// bytes read so far. A cancel answer from Progress returns true with the rest of the chunk
// unwritten. Run's Cancelled check and final size check then decide the entry.
bool EntryDecoder::DecodeStored(std::span<std::uint8_t> chunk, std::uint64_t bytesRead) {
    for (std::size_t done = 0; done < chunk.size();) {
        const auto piece = chunk.subspan(done, std::min(kStoredPieceSize, chunk.size() - done));
        done += piece.size();
        if (hooks_.Progress(static_cast<std::int64_t>(bytesRead + done))) {
            return true;
        }
        if (!Emit(piece)) {
            return false;
        }
    }
    return true;
}

bool EntryDecoder::DecodeDeflated(z_stream& inflater, std::span<std::uint8_t> chunk) {
    if (streamEnded_) {
        return false; // bytes after the end of the deflate data
    }
    inflater.next_in = chunk.data();
    inflater.avail_in = static_cast<uInt>(chunk.size());
    while (true) {
        if (hooks_.Progress(static_cast<std::int64_t>(inflater.total_out))) {
            return true;
        }
        inflater.next_out = output_.data();
        inflater.avail_out = static_cast<uInt>(output_.size());
        const int result = inflate(&inflater, Z_NO_FLUSH);
        // Negative results are errors, except Z_BUF_ERROR with no input left, which only means
        // inflate wants the next chunk. Z_NEED_DICT is positive and is refused on its own, since
        // no dictionary is ever supplied.
        if ((result < 0 && !(result == Z_BUF_ERROR && inflater.avail_in == 0)) ||
            result == Z_NEED_DICT) {
            return false;
        }
        const std::size_t made = output_.size() - inflater.avail_out;
        if (!Emit(output_.first(made))) {
            return false;
        }
        if (result == Z_STREAM_END) {
            streamEnded_ = true;
            return inflater.avail_in == 0;
        }
        // A full output buffer may hide more pending output, so the loop runs again. Only spare
        // output room together with spent input ends the chunk.
        if (inflater.avail_out != 0 && inflater.avail_in == 0) {
            return true;
        }
    }
}

ZipDecodeResult EntryDecoder::Run(std::uint64_t position, std::uint64_t toRead) {
    ZipDecodeResult result;
    const bool deflated = item_.CompressionMethod == kMethodDeflated;
    if (item_.Encrypted()) {
        const Password password = PrepareDecryption(position, toRead);
        if (password != Password::Accepted) {
            result.skipped = password == Password::Skipped;
            return result;
        }
    }

    // Zero-initialised, so inflateInit2 finds null allocator fields and uses zlib's defaults.
    z_stream inflater{};
    std::unique_ptr<z_stream, InflateEnd> inflaterOwner;
    if (deflated) {
        // Raw inflate: the entry ends with its compressed bytes; there is no Adler-32.
        if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK) {
            return result;
        }
        inflaterOwner.reset(&inflater);
        // One byte more than the entry may produce, so that a lying size shows in one step.
        output_ = buffers_.Output(
            static_cast<std::size_t>(std::min<std::uint64_t>(kDecodeChunkSize, expected_ + 1)));
    }
    // Buffers follow the data really there, never a size the archive declares.
    const auto input =
        buffers_.Input(static_cast<std::size_t>(std::min<std::uint64_t>(kDecodeChunkSize, toRead)));
    // A read error or a failed chunk returns with ok still false. With toRead 0 the loop never
    // runs, and the entry passes only when zero bytes were expected and the directory CRC matches
    // the initial 0.
    for (std::uint64_t bytesRead = 0; bytesRead < toRead;) {
        const auto chunk = input.first(static_cast<std::size_t>(
            std::min<std::uint64_t>(kDecodeChunkSize, toRead - bytesRead)));
        try {
            stream_.ReadAt(position + bytesRead, chunk);
        } catch (const fs::FileReadError&) {
            return result;
        }
        if (keys_) {
            keys_->Decrypt(chunk);
        }
        const bool chunkOk =
            deflated ? DecodeDeflated(inflater, chunk) : DecodeStored(chunk, bytesRead);
        if (!chunkOk) {
            return result;
        }
        bytesRead += chunk.size();
        if (hooks_.Cancelled()) {
            break;
        }
    }
    // Catches data that ends short, such as a deflate stream cut off by the toRead bound. Emit has
    // already refused output that runs long.
    if (produced_ != expected_) {
        return result;
    }
    // Always checked: this reader decodes no strong encryption, so a high extract version
    // excuses nothing.
    result.ok = crc_ == item_.CentralDir.crc32;
    return result;
}

} // namespace

// Grows only; a smaller request answers the front of the same vector.
std::span<std::uint8_t> DecodeBuffers::Input(std::size_t size) {
    if (input_.size() < size) {
        input_.resize(size);
    }
    return std::span<std::uint8_t>(input_).first(size);
}

// Reallocates only for a larger size, dropping the old contents rather than copying them.
std::span<std::uint8_t> DecodeBuffers::Output(std::size_t size) {
    if (outputSize_ < size) {
        output_.reset(new std::uint8_t[size]);
        outputSize_ = size;
    }
    return {output_.get(), size};
}

// A store of zero bytes, or of only part of the span, asks DiskFull. A false answer retries the
// rest, so an output that keeps storing nothing is asked again for as long as the hooks say to go
// on. A count above the span's size is taken as all of it.
bool WriteDecoded(std::span<const std::uint8_t> bytes, ZipOutput& out, ZipDecodeHooks& hooks) {
    while (!bytes.empty()) {
        const std::size_t stored = out.Write(bytes);
        bytes = bytes.subspan(std::min(stored, bytes.size()));
        if (stored == 0 || !bytes.empty()) {
            if (hooks.DiskFull()) {
                return false;
            }
        }
    }
    return true;
}

ZipDecodeResult InternalDecompressFile(const TZipDirManager& dm, const TDirItem& item,
                                       ZipOutput& out, ZipDecodeHooks& hooks) {
    DecodeBuffers buffers;
    return InternalDecompressFile(dm, item, out, hooks, buffers);
}

ZipDecodeResult InternalDecompressFile(const TZipDirManager& dm, const TDirItem& item,
                                       ZipOutput& out, ZipDecodeHooks& hooks,
                                       DecodeBuffers& buffers) {
    const ZipStream& stream = dm.FCompressedStream;
    const std::uint64_t headerAt = item.LocalHeaderOffset();
    const TZipFileHeader local = ReadLocalFileHeader(stream, headerAt);
    // The data follows the local header's own name and extra lengths, which need not equal the
    // central ones.
    const std::uint64_t dataStart =
        headerAt + kLocalFileHeaderSize + local.nameLength + local.extraLength;

    // The data of an entry is never read past the start of the central directory.
    std::uint64_t toRead = item.CompressedSize();
    // A negative directory offset counts as 0. With data at 1000 and the directory at 1500, a
    // declared 800 bytes are cut to 500. Data at or past the directory start reads nothing.
    const auto dirStart =
        static_cast<std::uint64_t>(std::max<std::int64_t>(dm.CentralDirOffset, 0));
    if (dataStart >= dirStart) {
        toRead = 0;
    } else if (toRead > dirStart - dataStart) {
        toRead = dirStart - dataStart;
    }
    const std::uint64_t expected = item.UncompressedSize();
    hooks.SetProgressMax(expected == 0 ? 2 : static_cast<std::int64_t>(expected));

    // The method is tested after the local header read, so a header read error is raised even for
    // an entry refused here. Refused entries answer with ok and skipped both false.
    switch (item.CompressionMethod) {
    case kMethodStored:
    case kMethodDeflated:
        break;
    case kMethodDeflate64:
        throw EZipException(native::kDeflate64);
    default:
        return {};
    }
    // Without its descriptor the entry's size and CRC are unknown: an empty result would
    // pass every check and stand for data that is not there.
    if (item.DescriptorMissing) {
        return {};
    }
    // AES entries are not decoded by this reader: they fail like an unknown method.
    if (item.Encrypted() && item.CentralDir.extractVersion < kStrongEncryptionVersion &&
        item.ZipEncryptionAlgorithm != TZipCryptoAlgorithm::caPkzipClassic) {
        return {};
    }
    return EntryDecoder(dm, item, out, hooks, buffers).Run(dataStart, toRead);
}

} // namespace ludrin::zip
