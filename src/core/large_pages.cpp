/*
 * Advises huge pages for the 2 MiB aligned span inside the block.
 */
#include "core/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace ws {

void AdviseLargePages(void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    if (bytes < 4 * kLarge) return;
    // Example: p = 0x1000 and 10 MiB give begin 0x200000 and end 0xA00000, an 8 MiB span.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kLarge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace ws
