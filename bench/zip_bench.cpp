// The ZIP reader's hot paths: decoding a large deflated entry beside zlib's own inflate of
// the same data in the same run, and opening archives of 1,000 to 100,000 entries (time
// per entry should stay flat).

#include "hash/crc32.hpp"
#include "support/zip_writer.hpp"
#include "zip/zip_decoder.hpp"
#include "zip/zip_directory.hpp"
#include "zip/zip_reader.hpp"
#include "zip/zip_stream.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

using namespace ludrin::zip;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

// 64 MiB of mixed content: text runs and incompressible stretches, as a DLL folder holds.
const std::string& Content() {
    // Built on first call and kept for the whole process, so each benchmark pays for generation
    // once, before its timed loop. Each round appends 192 KiB of text and then 64 KiB of random
    // bytes.
    static const std::string content = [] {
        std::string data;
        for (std::uint32_t i = 0; data.size() < (64u << 20); ++i) {
            data += ludrin::testing::TextBytes(192 << 10, i);
            data += ludrin::testing::RandomBytes(64 << 10, i);
        }
        // Trims whatever the last round overshoots, so the content is exactly 64 MiB. The
        // total_out check and the byte counts below compare against Content().size().
        data.resize(64u << 20);
        return data;
    }();
    return content;
}

// Holds the same content twice. bytes is a whole ZIP archive with the single entry big.dll, for
// the project's decoder. raw is a bare deflate stream, because zlib below inflates it with
// -MAX_WBITS, which reads no zlib header or trailer.
struct LargeArchive {
    LargeArchive() {
        ZipArchivePlan plan;
        ZipEntryPlan entry;
        entry.name = "big.dll";
        entry.data = Content();
        plan.entries = {entry};
        const std::string archive = ludrin::testing::WriteZip(plan);
        bytes.assign(archive.begin(), archive.end());
        raw = ludrin::testing::Deflate(Content());
    }
    std::vector<std::uint8_t> bytes;
    std::string raw;
};

const LargeArchive& Large() {
    static const LargeArchive large;
    return large;
}

// Discards decoded output while reporting every byte as accepted, so only the decoding is timed.
// DoNotOptimize keeps the compiler from dropping the buffer.
class Sink final : public ZipOutput {
public:
    std::size_t Write(std::span<const std::uint8_t> bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        return bytes.size();
    }
};

void BM_ZlibInflate(benchmark::State& state) {
    const std::string& raw = Large().raw;
    std::vector<std::uint8_t> out(1 << 20);
    for (auto _ : state) {
        z_stream s{};
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        s.avail_in = static_cast<uInt>(raw.size());
        int result = Z_OK;
        // Each pass rewinds next_out to the start of the 1 MiB buffer and overwrites the last
        // pass. Z_STREAM_END ends the loop; any other status, such as a data error or Z_BUF_ERROR,
        // also ends it and is caught below.
        while (result == Z_OK) {
            s.next_out = out.data();
            s.avail_out = static_cast<uInt>(out.size());
            result = inflate(&s, Z_NO_FLUSH);
            benchmark::DoNotOptimize(out.data());
        }
        // The total output must also equal the whole 64 MiB, so a stream that stops early counts
        // as a failure.
        if (result != Z_STREAM_END || s.total_out != Content().size()) {
            state.SkipWithError("inflate failed");
        }
        inflateEnd(&s);
    }
    // Throughput is counted in decoded bytes, not in the smaller compressed input.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Content().size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same with the CRC-32 of every output buffer, the check any verified decoding pays
// (zlib's own gzip decoding does the same).
void BM_ZlibInflateWithCrc(benchmark::State& state) {
    const std::string& raw = Large().raw;
    const std::uint32_t expected = ludrin::testing::Crc32(Content());
    std::vector<std::uint8_t> out(1 << 20);
    for (auto _ : state) {
        z_stream s{};
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        s.avail_in = static_cast<uInt>(raw.size());
        int result = Z_OK;
        uLong crc = 0;
        while (result == Z_OK) {
            s.next_out = out.data();
            s.avail_out = static_cast<uInt>(out.size());
            result = inflate(&s, Z_NO_FLUSH);
            // Only the part this pass filled is summed. A pass that leaves 700 KiB free adds 324
            // KiB to the running CRC, which starts at zero as zlib's does.
            crc = crc32(crc, out.data(), static_cast<uInt>(out.size() - s.avail_out));
        }
        if (result != Z_STREAM_END || crc != expected) {
            state.SkipWithError("inflate failed");
        }
        inflateEnd(&s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Content().size()));
}
BENCHMARK(BM_ZlibInflateWithCrc)->Unit(benchmark::kMillisecond)->MinTime(2);

// The check alone: zlib's tables beside the folded CRC-32 the decoder uses.
void BM_Crc32(benchmark::State& state) {
    const auto bytes =
        std::span(reinterpret_cast<const std::uint8_t*>(Content().data()), Content().size());
    // Arg 0 selects zlib's table CRC and Arg 1 the project's folded one; both get the same chunks.
    const bool zlibTables = state.range(0) == 0;
    for (auto _ : state) {
        std::uint32_t crc = 0;
        // Feeds 1 MiB pieces and chains the running CRC: 64 MiB makes 64 pieces, and the min keeps
        // a short last piece inside the span.
        for (std::size_t at = 0; at < bytes.size(); at += 1 << 20) {
            const auto piece = bytes.subspan(at, std::min<std::size_t>(1 << 20, bytes.size() - at));
            crc = zlibTables ? static_cast<std::uint32_t>(
                                   crc32(crc, piece.data(), static_cast<uInt>(piece.size())))
                             : ludrin::hash::Crc32(crc, piece);
        }
        benchmark::DoNotOptimize(crc);
    }
    state.SetLabel(zlibTables ? "zlib" : "folded");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Content().size()));
}
BENCHMARK(BM_Crc32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_DecodeDeflatedEntry(benchmark::State& state) {
    // The directory is read once, outside the timed loop, so each iteration measures only the
    // decoding of the single entry CDir[0].
    const MemoryZipStream stream(Large().bytes);
    TZipDirManager dm(stream);
    LoadDir(dm, {});
    for (auto _ : state) {
        Sink out;
        SilentDecodeHooks hooks;
        if (!InternalDecompressFile(dm, dm.CDir[0], out, hooks).ok) {
            state.SkipWithError("decode failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Content().size()));
}
BENCHMARK(BM_DecodeDeflatedEntry)->Unit(benchmark::kMillisecond)->MinTime(2);

// An archive file of `count` small stored entries in folders, as a payload of DLLs.
std::filesystem::path ManyEntries(std::size_t count) {
    // Archives are cached in the temporary folder by count and reused when present, so only the
    // first run pays for writing 100,000 entries.
    const auto path = std::filesystem::temp_directory_path() /
                      ("ludrin-zip-bench-" + std::to_string(count) + ".zip");
    if (!std::filesystem::exists(path)) {
        ZipArchivePlan plan;
        // Only the 100,000 case needs this, since the end record counts entries in 16 bits, at
        // most 65,535.
        plan.zip64EndRecords = count > 0xFFFF; // more entries than the end record counts
        for (std::size_t i = 0; i < count; ++i) {
            ZipEntryPlan e;
            char name[64];
            // Entries spread over 97 folders: entry 200 becomes brvdll/lib6/module200.dll.
            std::snprintf(name, sizeof name, "brvdll/lib%zu/module%zu.dll", i % 97, i);
            e.name = name;
            e.data.assign(1, 'x');
            e.method = 0;
            // Each central record carries a 32-byte extra block with ID 0x000A, the format's NTFS
            // field, so opening the archive parses one extra field per entry.
            e.centralExtra = ludrin::testing::ExtraBlock(0x000A, std::string(32, '\0'));
            plan.entries.push_back(e);
        }
        std::ofstream(path, std::ios::binary) << ludrin::testing::WriteZip(plan);
    }
    return path;
}

void BM_OpenArchive(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto path = ManyEntries(count);
    for (auto _ : state) {
        TZipReader reader;
        reader.FileName = path.wstring();
        reader.OpenArchive(kOpenModeReadDenyWrite);
        if (reader.Count() != count) {
            state.SkipWithError("wrong count");
        }
    }
    // Items are entries, so the report gives the time per entry.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    // What the open directory keeps on the heap, per entry.
    const std::size_t before = mallinfo2().uordblks;
    // This reader stays open until the function returns, so the growth read just below is what an
    // open directory holds. mallinfo2 is glibc's, and uordblks counts the heap bytes in use.
    TZipReader reader;
    reader.FileName = path.wstring();
    reader.OpenArchive(kOpenModeReadDenyWrite);
    state.counters["heap_per_entry"] =
        static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(count);
}
BENCHMARK(BM_OpenArchive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
