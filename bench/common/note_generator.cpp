// Seeded note sets for benchmarks.
#include "common/note_generator.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

#include "util/ids.h"

namespace qn::bench {

namespace fs = std::filesystem;

namespace {

// A static list of 64 words, built on the first call and shared by every later one.
const std::vector<std::string>& words() {
    static const std::vector<std::string> w = {
        "plan",    "meeting", "garden",  "recipe",  "travel",  "budget",  "project", "review",
        "idea",    "draft",   "journal", "reading", "music",   "health",  "design",  "report",
        "family",  "school",  "market",  "kitchen", "paint",   "river",   "summer",  "winter",
        "invoice", "client",  "release", "backlog", "sprint",  "roadmap", "notes",   "story",
        "letter",  "poem",    "habit",   "workout", "movie",   "podcast", "garage",  "repair",
        "holiday", "wedding", "library", "museum",  "forest",  "ocean",   "city",    "village",
        "coffee",  "bread",   "cheese",  "orchard", "bicycle", "train",   "airport", "hotel",
        "lecture", "exam",    "thesis",  "chapter", "outline", "sketch",  "palette", "canvas",
    };
    return w;
}

// A fixed start plus fewer than 2×365×86400 = 63,072,000 seconds.
std::string timestamp(std::mt19937_64& rng) {
    // Spread over about two years.
    int64_t secs = 1672531200 + static_cast<int64_t>(rng() % (2 * 365 * 86400));
    return format_timestamp(std::chrono::system_clock::time_point(std::chrono::seconds(secs)));
}

}  // namespace

// The index wraps around, so i = 64 gives the same word as i = 0.
std::string vocabulary_word(size_t i) {
    return words()[i % words().size()];
}
size_t vocabulary_size() {
    return words().size();
}

// All randomness comes from one generator seeded with `seed`, and the rng() calls come in a fixed
// order, so the same seed gives the same notes. Adding, removing or reordering any call changes
// every later note.
std::vector<notes::Note> make_notes(size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto word = [&] { return words()[rng() % words().size()]; };
    // Builds 32 hex digits with dashes before digits 8, 12, 16 and 20, giving 36 characters. Digit
    // 12 is forced to '4' and digit 16 to one of 8, 9, a or b. The rng is still drawn for the
    // forced digit, which keeps the sequence unchanged.
    auto id_of = [&] {
        static const char* hex = "0123456789abcdef";
        std::string s;
        for (int i = 0; i < 32; ++i) {
            if (i == 8 || i == 12 || i == 16 || i == 20) s += '-';
            char c = hex[rng() % 16];
            if (i == 12) c = '4';
            if (i == 16) c = "89ab"[rng() % 4];
            s += c;
        }
        return s;
    };
    std::vector<notes::Note> out;
    out.reserve(count);
    std::string notebook;
    int pages_left = 0;
    while (out.size() < count) {
        notes::Note n;
        notes::Frontmatter& m = n.meta;
        m.id = id_of();
        std::string w1 = word(), w2 = word();
        // Every vocabulary word starts with a lowercase ASCII letter, so subtracting 32 makes it
        // uppercase ("plan" becomes "Plan"). The trailing index makes every title unique.
        w1[0] = static_cast<char>(w1[0] - 32);
        m.title = w1 + " " + w2 + " " + std::to_string(out.size());
        m.created_at = timestamp(rng);
        m.updated_at = timestamp(rng);
        // Keeps created_at no later than updated_at, as compared by string.
        if (m.updated_at < m.created_at) std::swap(m.updated_at, m.created_at);
        m.favorite = rng() % 20 == 0;
        m.cursor = rng() % 2000;
        // A notebook starts only when no pages remain, with a chance of 1 in 40. It gets a
        // subject, no tags and no body, and the next 1 to 8 notes become its pages.
        if (pages_left == 0 && rng() % 40 == 0) {
            m.kind = "folder";
            m.subject = word();
            notebook = m.id;
            pages_left = 1 + static_cast<int>(rng() % 8);
            out.push_back(std::move(n));
            continue;
        }
        if (pages_left > 0) {
            m.folder = notebook;
            // As the count runs down, five pages get the positions 5, 4, 0, 2, 1; a page gets 0
            // whenever `pages_left` is 3 or 6. Pages get no subject or tags.
            m.position = pages_left % 3 == 0 ? 0 : pages_left;
            --pages_left;
        } else {
            m.subject = word();
            m.tags = {word(), word() + "-" + word(), word()};
        }
        // About 2 KB of Markdown with a few links to earlier notes.
        std::string& body = n.body;
        body.reserve(2300);
        body += "# ";
        body += m.title;
        body += "\n\n";
        // Adds lines of ten words until the body reaches 2000 bytes. One line in four links a
        // random earlier note, so the first note never links.
        while (body.size() < 2000) {
            body += "- ";
            for (int k = 0; k < 10; ++k) body += word() + " ";
            if (!out.empty() && rng() % 4 == 0) {
                const auto& target = out[rng() % out.size()].meta;
                body += "see [" + target.title + "](quillnest://" + target.id + ") ";
            }
            body += "\n";
        }
        out.push_back(std::move(n));
    }
    return out;
}

// Notes are written in generation order, with a write loop that continues after short writes. A
// failure to open or write throws runtime_error, and a file with the same id is truncated and
// rewritten.
std::vector<std::string> generate_notes(const fs::path& dir, size_t count, uint64_t seed) {
    fs::create_directories(dir);
    std::vector<std::string> ids;
    ids.reserve(count);
    for (auto& n : make_notes(count, seed)) {
        auto text = notes::serialize_note(n.meta, n.body);
        fs::path path = dir / (n.meta.id + ".md");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot write " + path.string());
        const char* p = text->data();
        size_t left = text->size();
        while (left > 0) {
            ssize_t w = ::write(fd, p, left);
            if (w <= 0) throw std::runtime_error("cannot write " + path.string());
            p += w;
            left -= static_cast<size_t>(w);
        }
        ::close(fd);
        ids.push_back(n.meta.id);
    }
    return ids;
}

}  // namespace qn::bench
