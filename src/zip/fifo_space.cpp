/*
 * Hands out contiguous pieces of one fixed buffer and takes them back oldest first. Reserve places
 * a piece at tail_, or at offset 0 when too little is left before the end, and Release moves head_
 * past the oldest piece.
 */
#include "zip/fifo_space.hpp"

namespace ludrin::zip {

std::size_t FifoSpace::Reserve(std::size_t size) {
    if (size > capacity_) {
        return kNone;
    }
    // With nothing held, all of the capacity starts over at 0.
    if (pieces_ == 0) {
        head_ = tail_ = 0;
        wrapped_ = false;
    }
    std::size_t at = kNone;
    if (!wrapped_) {
        if (size <= capacity_ - tail_) {
            at = tail_;
        } else if (size <= head_) { // the end is taken: start again at the beginning
            wrapped_ = true;
            highEnd_ = tail_;
            at = 0;
        }
    } else if (size <= head_ - tail_) {
        at = tail_;
    }
    if (at != kNone) {
        tail_ = at + size;
        ++pieces_;
    }
    return at;
}

void FifoSpace::Release(std::size_t size) {
    head_ += size;
    if (wrapped_ && head_ == highEnd_) {
        head_ = 0;
        wrapped_ = false;
    }
    if (--pieces_ == 0) {
        head_ = tail_ = 0;
        wrapped_ = false;
    }
}

} // namespace ludrin::zip
