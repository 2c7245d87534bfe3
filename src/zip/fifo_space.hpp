#pragma once
// A fixed run of bytes handed out in pieces and given back in the order handed out: the
// decoded bytes that wait between the thread that decodes ahead and the one that writes.
// Each piece is contiguous; a piece that does not fit before the end starts again at the
// beginning, and the bytes it skips count as used until the piece before them goes.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ludrin::zip {

class FifoSpace {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit FifoSpace(std::size_t capacity)
        : bytes_(new std::uint8_t[capacity]), capacity_(capacity) {}

    // Where a piece of `size` bytes (at most the capacity) may be written now, or kNone.
    std::size_t Reserve(std::size_t size);
    // Gives back the oldest piece, of `size` bytes.
    void Release(std::size_t size);

    std::uint8_t* At(std::size_t offset) { return bytes_.get() + offset; }
    std::size_t Capacity() const { return capacity_; }
    bool Empty() const { return pieces_ == 0; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_;
    std::size_t pieces_ = 0;
    std::size_t head_ = 0;    // where the oldest piece starts
    std::size_t tail_ = 0;    // where the newest piece ends
    std::size_t highEnd_ = 0; // while the pieces wrap: where those before the wrap end
    bool wrapped_ = false;
};

} // namespace ludrin::zip
