/*
 * Allocates 2 MiB-aligned blocks whose size is rounded up to whole 2 MiB pages, frees them with
 * free through FreeDeleter, and asks for huge pages on every whole 2 MiB page inside a range.
 */
#include "util/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace qn {

namespace {
constexpr uintptr_t kHuge = uintptr_t{2} << 20;
}

void prefer_huge_pages(void* data, size_t size) {
    const auto begin = reinterpret_cast<uintptr_t>(data);
    // Only whole pages inside the range are advised: begin 0x1F0000 with size 3 MiB gives first
    // 0x200000 and last 0x400000, so one page.
    const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (begin + size) & ~(kHuge - 1);
    if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void FreeDeleter::operator()(char* p) const { std::free(p); }

HugeBlock allocate_huge_block(size_t size) {
    const size_t rounded = (size + kHuge - 1) & ~(kHuge - 1);
    HugeBlock block(static_cast<char*>(std::aligned_alloc(kHuge, rounded)));
    if (block) prefer_huge_pages(block.get(), rounded);
    return block;
}

}  // namespace qn
