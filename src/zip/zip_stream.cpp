/*
 * Serves archive reads either from a file or from a byte span held by the caller. FileZipStream
 * keeps one window of up to kWindowSize bytes under a mutex. Reads that fit inside the window are
 * copied from it, and small reads outside it refill the window at their offset. Large reads and
 * reads past the end go to the file directly.
 */
#include "zip/zip_stream.hpp"

#include <algorithm>

namespace ludrin::zip {

void FileZipStream::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // For example, a window at 1000 holding 65536 bytes serves a read of 100 bytes at 1050. Each
    // subtraction is ordered so that it cannot wrap.
    const bool inWindow = offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
                          out.size() <= window_.size() - (offset - windowStart_);
    if (!inWindow) {
        if (out.size() >= kWindowSize / 2 || offset >= file_.Size()) {
            file_.ReadAt(offset, out); // large, or past the end: the file says what it says
            return;
        }
        // The window is cut at the end of the file: for a 10000-byte file and offset 9000, the
        // window holds 1000 bytes.
        window_.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, file_.Size() - offset)));
        try {
            file_.ReadAt(offset, window_);
        } catch (...) {
            // An empty window can serve nothing after a failed fill, even though windowStart_
            // still names the old offset.
            window_.clear();
            throw;
        }
        windowStart_ = offset;
        if (out.size() > window_.size()) {
            file_.ReadAt(offset, out); // runs past the end: the read error of the file
            return;
        }
    }
    std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(offset - windowStart_), out.size(),
                out.begin());
}

void MemoryZipStream::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // Bounds are checked without adding offset and size, so a huge offset cannot wrap past the
    // check.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        throw fs::FileReadError("Stream read error");
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
}

} // namespace ludrin::zip
