// Anchors shared by the benchmarks. The host's scans (rebuild, backlinks, link graph) read
// files on up to four threads; their anchors read on as many threads, so both sides have
// the same resources.
#pragma once

#include <filesystem>
#include <vector>

namespace qn::bench {

// The number of threads the host's file scans use on this machine: the processor count,
// at least 1 and at most 4.
unsigned host_threads();

// Reads every file whole on `threads` threads (files taken in chunks from one counter) and
// answers the bytes read.
size_t read_files(const std::vector<std::filesystem::path>& files, unsigned threads);

}  // namespace qn::bench
