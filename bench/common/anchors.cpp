// Anchors shared by the benchmarks (see anchors.h).
#include "common/anchors.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "util/atomic_file.h"

namespace qn::bench {

// hardware_concurrency may answer 0 when unknown; the clamp makes that 1, and a 16-thread machine
// gives 4.
unsigned host_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Threads claim 64-file chunks from one shared counter and sum their bytes locally before adding
// them once. The calling thread also works, so 4 threads start 3 more, and 0 acts as 1. Unreadable
// files add nothing.
size_t read_files(const std::vector<std::filesystem::path>& files, unsigned threads) {
    std::atomic<size_t> next{0}, bytes{0};
    auto work = [&] {
        constexpr size_t kChunk = 64;
        size_t mine = 0;
        for (;;) {
            size_t start = next.fetch_add(kChunk);
            if (start >= files.size()) break;
            for (size_t i = start; i < std::min(files.size(), start + kChunk); ++i) {
                if (auto text = read_file(files[i])) mine += text->size();
            }
        }
        bytes += mine;
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(threads, 1u); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return bytes;
}

}  // namespace qn::bench
