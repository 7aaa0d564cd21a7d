// Random frontmatter for the round-trip tests of the note writer and readers: texts drawn
// from the characters that matter to YAML, plus whole words YAML readers turn into other
// types, with random values in the typed fields. Seeded, so a failure repeats.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "notes/note.h"

namespace qn::test {

class RandomFrontmatter {
  public:
    // Words that YAML 1.1 or 1.2 readers take for booleans, numbers, dates, nulls or merges.
    static const std::vector<std::string>& words() {
        static const std::vector<std::string> w = {
            "No", "no", "yes", "Y", "n", "on", "Off", "true", "False", "null", "Null", "~", "", "123",
            "012", "0o17", "0x1F", "0b101", "1_000", "1e3", ".5", "-1", "+1", ".inf", "-.Inf", ".nan",
            "1:20", "190:20:30", "2024-01-01", "2024-03-05T14:07:09Z", "2001-12-14 21:59:43.10 -5",
            "<<", "=",
        };
        return w;
    }

    explicit RandomFrontmatter(uint64_t seed) : rng_(seed) {}

    // A text of up to max_pieces pieces, or one of the words (one time in four).
    std::string text(size_t max_pieces) {
        static const std::vector<std::string> pieces = {
            "a", "Z", "0", "9", " ", "  ", "\t", "\n", "\r\n", "\r", "#", "$", "-", "- ", ":", ": ",
            "'", "\"", "\\", "%", "@", "`", "|", ">", "[", "]", "{", "}", ",", "&", "*", "!", "?",
            "~", ".", "yes", "No", "null", "true", "0x", "012", "é", "漢", "😀", "\xC2\x85",
            "\xE2\x80\xA8", "\xEF\xBB\xBF", "\x01", "\x1b", "\x7f", "---", "...", "<<", "=",
        };
        if (rng_() % 4 == 0) return words()[rng_() % words().size()];
        std::string s;
        for (size_t i = 0, n = rng_() % (max_pieces + 1); i < n; ++i) s += pieces[rng_() % pieces.size()];
        return s;
    }

    notes::Frontmatter next() {
        notes::Frontmatter m;
        m.id = text(4);
        m.title = text(8);
        m.subject = text(6);
        for (size_t i = 0, n = rng_() % 4; i < n; ++i) m.tags.push_back(text(5));
        m.kind = text(2);
        m.folder = text(3);
        m.language = text(2);
        m.font = text(3);
        m.favorite = rng_() & 1;
        m.pinned = rng_() & 1;
        m.position = static_cast<int64_t>(rng_());
        m.wrap = rng_() & 1;
        m.preview = rng_() & 1;
        m.sidebar = text(3);
        m.cursor = rng_();
        m.last_page = text(3);
        m.created_at = text(3);
        m.updated_at = text(3);
        return m;
    }

  private:
    std::mt19937_64 rng_;
};

}  // namespace qn::test
