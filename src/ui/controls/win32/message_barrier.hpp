#pragma once
// Window procedures are called from the system's frames: an exception unwinding through them
// would end the process. Every procedure of ours answers through this barrier.

#include <windows.h>

namespace ludrin::ui::win32 {

// `handle`'s answer; when it throws, `fallback`'s (the message's default handling), and the
// window lives on. Operations catch their own exceptions and say so: this is the last line.
template <typename Handle, typename Fallback>
LRESULT AnswerBehindBarrier(Handle&& handle, Fallback&& fallback) {
    try {
        return handle();
    } catch (...) {
        return fallback();
    }
}

} // namespace ludrin::ui::win32
