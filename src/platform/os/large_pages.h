// Memory for the big pixel arrays, asked for in 2 MiB pages where the system has them.
//
// A background blend reads its picture a half-row at a time, each half-row on a 4 KiB page
// of its own; the translations of so many small pages miss the processor's buffers, and on
// a virtual machine every miss is a long walk.  On 2 MiB pages the whole screen and a
// background need a handful of translations, and the blend runs as fast as its kernel does
// over contiguous rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

inline constexpr std::size_t largePageBytes = std::size_t{2} << 20;

// Below this an array is left on ordinary pages: rounding it up would waste more than the
// few translations it needs cost.
inline constexpr std::size_t largePageThreshold = largePageBytes / 2;

// Asks for the 2 MiB pages of begin..begin+bytes; must come before the memory is first
// touched.  Only a hint: without the support the memory works as it is.
inline void adviseLargePages(void* begin, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(begin, bytes, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

inline constexpr std::size_t roundUpToLargePage(std::size_t bytes) {
    return (bytes + largePageBytes - 1) / largePageBytes * largePageBytes;
}

// A std::vector allocator that puts arrays of largePageThreshold bytes or more on whole,
// aligned 2 MiB pages.
template <class T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    constexpr LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    static bool isLarge(std::size_t n) { return n * sizeof(T) >= largePageThreshold; }

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T))
            throw std::bad_array_new_length();
        if (!isLarge(n)) return static_cast<T*>(::operator new(n * sizeof(T)));
        const std::size_t bytes = roundUpToLargePage(n * sizeof(T));
        void* memory = ::operator new (bytes, std::align_val_t{largePageBytes});
        adviseLargePages(memory, bytes);
        return static_cast<T*>(memory);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (!isLarge(n)) {
            ::operator delete(p);
        } else {
            ::operator delete (p, std::align_val_t{largePageBytes});
        }
    }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace platform
