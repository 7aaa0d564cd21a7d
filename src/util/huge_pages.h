// Large buffers that are filled once and then read in random order (the rows of a list of
// a hundred thousand notes, the answer written from them) are cheaper in 2 MiB pages: one
// page fault instead of five hundred, and far fewer address-translation misses.
#pragma once

#include <cstddef>
#include <memory>

namespace qn {

// Asks the system to back the 2 MiB-aligned part of [data, data + size) with huge pages
// when it next touches it. Harmless where that is not supported. Any thread.
void prefer_huge_pages(void* data, size_t size);

struct FreeDeleter {
    void operator()(char* p) const;
};
using HugeBlock = std::unique_ptr<char[], FreeDeleter>;

// A block of `size` bytes aligned to 2 MiB and backed by huge pages where possible;
// null when out of memory.
HugeBlock allocate_huge_block(size_t size);

}  // namespace qn
