// A seeded generator of realistic note sets for benchmarks: pages of about 2 KB with three
// tags and a subject, notebooks with pages, and links `[Title](quillnest://<id>)` between
// notes. The same seed always gives the same notes (ids included).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "notes/note.h"

namespace qn::bench {

// `count` notes in memory (paths empty). About one note in forty is a notebook, followed by
// up to eight of its pages; the others are loose pages.
std::vector<notes::Note> make_notes(size_t count, uint64_t seed);

// Writes `count` notes as files into `dir` (created if missing) and answers their ids.
std::vector<std::string> generate_notes(const std::filesystem::path& dir, size_t count,
                                        uint64_t seed);

// A word the generated titles, subjects and tags are made of (for queries that match).
std::string vocabulary_word(size_t i);
size_t vocabulary_size();

}  // namespace qn::bench
