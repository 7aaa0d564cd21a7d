#include "notes/row_set.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "util/json.h"
#include "util/json_writer.h"

namespace qn::notes {

namespace {

// Column of the statement for each text of a row (favorite, 7, is an integer).
constexpr int kTextColumn[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
constexpr int kFavoriteColumn = 7, kPinnedColumn = 12, kPositionColumn = 13, kRelColumn = 14;

// Eight bytes of `s` from `from` as a big-endian number, zero past the end: numbers
// compare as the bytes do.
uint64_t prefix_key(std::string_view s, size_t from) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) {
        key <<= 8;
        if (from + i < s.size()) key |= static_cast<unsigned char>(s[from + i]);
    }
    return key;
}

// SQLite's BINARY collation: bytes, then length.
int compare_binary(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c) return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// SQLite's NOCASE collation: bytes with ASCII capitals folded, then length.
int compare_nocase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Reads a compact JSON array of strings without escapes or control characters (the form
// the index writes), calling `fn` with each string; false for any other text.
template <class F>
bool scan_plain_tags(std::string_view text, F&& fn) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    const size_t end = text.size() - 1;
    size_t i = 1;
    if (i == end) return true;
    for (;;) {
        if (text[i] != '"') return false;
        size_t j = i + 1;
        while (j < end && text[j] != '"' && text[j] != '\\' &&
               static_cast<unsigned char>(text[j]) >= 0x20) {
            ++j;
        }
        if (j >= end || text[j] != '"') return false;
        fn(text.substr(i + 1, j - i - 1));
        i = j + 1;
        if (i == end) return true;
        if (text[i] != ',') return false;
        ++i;
    }
}

// Calls `fn` with each tag of a `tags_json` text: a JSON array of strings, otherwise no
// tags. The index's own form is read in place; anything else goes through the JSON reader.
template <class F>
void for_each_tag(std::string_view text, F&& fn) {
    if (scan_plain_tags(text, [](std::string_view) {})) {
        scan_plain_tags(text, fn);
        return;
    }
    auto parsed = parse_json_strict(text);
    if (!parsed || !parsed->is_array()) return;
    for (const auto& v : *parsed) {
        if (!v.is_string()) return;
    }
    for (const auto& v : *parsed) fn(std::string_view(v.get_ref<const std::string&>()));
}

}  // namespace

void for_each_json_tag(std::string_view tags_json,
                       const std::function<void(std::string_view)>& fn) {
    for_each_tag(tags_json, fn);
}

Result<RowSet> RowSet::read(Statement& stmt, Order order) {
    RowSet set;
    for (;;) {
        auto more = stmt.step();
        if (!more) {
            (void)stmt.reset();
            return more.error();
        }
        if (!*more) break;
        Row row;
        std::string_view texts[kTextCount];
        size_t size = 0;
        for (int t = 0; t < kTextCount; ++t) {
            texts[t] = stmt.text_view(kTextColumn[t]);
            size += texts[t].size();
        }
        char* at = set.reserve(size);
        row.start = at;
        for (int t = 0; t < kTextCount; ++t) {
            if (!texts[t].empty()) std::memcpy(at, texts[t].data(), texts[t].size());
            at += texts[t].size();
            row.end[t] = static_cast<uint32_t>(at - row.start);
        }
        row.favorite = stmt.integer(kFavoriteColumn) != 0;
        row.pinned = stmt.integer(kPinnedColumn) != 0;
        row.position = stmt.integer(kPositionColumn);
        row.first_key = order == Order::ByRelevance ? stmt.integer(kRelColumn) : row.favorite;
        row.plain = is_plain(row);
        set.rows_.push_back(row);
    }
    (void)stmt.reset();
    set.arrange(order);
    return set;
}

RowSet RowSet::of(std::vector<Row> rows, std::vector<std::shared_ptr<const void>> owners,
                  Order order) {
    RowSet set;
    set.rows_ = std::move(rows);
    set.owners_ = std::move(owners);
    for (const Row& row : set.rows_) set.text_bytes_ += row.end[kTextCount - 1];
    set.arrange(order);
    return set;
}

void RowSet::arrange(Order order) {
    if (order == Order::AsQueried) {
        order_.resize(rows_.size());
        for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    } else {
        sort();
    }
}

std::string_view RowSet::text(const Row& row, Text column) {
    const uint32_t from = column == 0 ? 0 : row.end[column - 1];
    return {row.start + from, row.end[column] - from};
}

bool RowSet::is_plain(const Row& row) {
    for (int t = 0; t < kTextCount; ++t) {
        if (t != kTags && !is_plain_json_ascii(text(row, static_cast<Text>(t)))) return false;
    }
    bool plain = true;
    return scan_plain_tags(
               text(row, kTags),
               [&](std::string_view tag) { plain = plain && is_plain_json_ascii(tag); }) &&
           plain;
}

char* RowSet::reserve(size_t size) {
    if (size > free_size_) {
        // A small first block for the usual short answers, large ones in huge pages after.
        if (blocks_.empty() && size <= (size_t{256} << 10)) {
            blocks_.push_back(HugeBlock(static_cast<char*>(std::malloc(size_t{256} << 10))));
            free_size_ = size_t{256} << 10;
        } else {
            const size_t block = std::max<size_t>(size, size_t{4} << 20);
            blocks_.push_back(allocate_huge_block(block));
            free_size_ = block;
        }
        if (!blocks_.back()) throw std::bad_alloc();
        free_ = blocks_.back().get();
    }
    char* at = free_;
    free_ += size;
    free_size_ -= size;
    text_bytes_ += size;
    return at;
}

void RowSet::sort() {
    // The keys that decide most comparisons sit side by side, so sorting touches the rows
    // themselves only on ties.
    struct Key {
        int64_t first;
        uint64_t updated[2];  // first 16 bytes of updated_at
        uint32_t row;
    };
    std::vector<Key> keys(rows_.size());
    for (uint32_t i = 0; i < keys.size(); ++i) {
        std::string_view updated = text(rows_[i], kUpdated);
        keys[i] = {rows_[i].first_key, {prefix_key(updated, 0), prefix_key(updated, 8)}, i};
    }
    // Rows equal in every key keep the order the query gave them.
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.first != b.first) return a.first > b.first;
        if (a.updated[0] != b.updated[0]) return a.updated[0] > b.updated[0];
        if (a.updated[1] != b.updated[1]) return a.updated[1] > b.updated[1];
        const Row& ra = rows_[a.row];
        const Row& rb = rows_[b.row];
        if (int c = compare_binary(text(ra, kUpdated), text(rb, kUpdated))) return c > 0;
        if (int c = compare_nocase(text(ra, kTitle), text(rb, kTitle))) return c < 0;
        return a.row < b.row;
    });
    order_.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order_[i] = keys[i].row;
}

std::vector<NoteSummary> RowSet::summaries() const {
    std::vector<NoteSummary> out;
    out.reserve(order_.size());
    for (uint32_t i : order_) {
        const Row& row = rows_[i];
        NoteSummary s;
        s.id = text(row, kId);
        s.path = text(row, kPath);
        s.title = text(row, kTitle);
        s.subject = text(row, kSubject);
        for_each_tag(text(row, kTags), [&](std::string_view tag) { s.tags.emplace_back(tag); });
        s.language = text(row, kLanguage);
        s.font = text(row, kFont);
        s.favorite = row.favorite;
        s.created_at = text(row, kCreated);
        s.updated_at = text(row, kUpdated);
        s.kind = text(row, kKind);
        s.folder = text(row, kFolder);
        s.pinned = row.pinned;
        s.position = row.position;
        out.push_back(std::move(s));
    }
    return out;
}

std::string RowSet::json() const {
    std::string out;
    // The texts plus the keys and punctuation of each record.
    out.reserve(text_bytes_ + rows_.size() * 256 + 2);
    if (out.capacity() >= (size_t{4} << 20)) prefer_huge_pages(out.data(), out.capacity());
    append_json(out, nullptr);
    return out;
}

void RowSet::write_json(const std::function<void(std::string_view)>& write) const {
    constexpr size_t kPiece = size_t{256} << 10;
    std::string out;
    out.reserve(kPiece + 64 * 1024);
    append_json(out, &write);
    write(out);
}

void RowSet::append_json(std::string& out, const std::function<void(std::string_view)>* write) const {
    constexpr size_t kPiece = size_t{256} << 10;
    out += '[';
    bool first = true;
    // Rows are visited in sorted order, which jumps around memory: the rows some steps
    // ahead are brought into the cache while this one is written.
    constexpr size_t kRowAhead = 16, kTextAhead = 8;
    for (size_t n = 0; n < order_.size(); ++n) {
        if (n + kRowAhead < order_.size()) __builtin_prefetch(&rows_[order_[n + kRowAhead]]);
        if (n + kTextAhead < order_.size()) {
            const Row& ahead = rows_[order_[n + kTextAhead]];
            for (uint32_t at = 0; at < ahead.end[kTextCount - 1]; at += 64) {
                __builtin_prefetch(ahead.start + at);
            }
        }
        if (write && out.size() >= kPiece) {
            (*write)(out);
            out.clear();
        }
        const Row& row = rows_[order_[n]];
        if (!first) out += ',';
        first = false;
        SummaryView view;
        view.id = text(row, kId);
        view.title = text(row, kTitle);
        view.subject = text(row, kSubject);
        view.kind = text(row, kKind);
        view.folder = text(row, kFolder);
        view.language = text(row, kLanguage);
        view.font = text(row, kFont);
        view.created_at = text(row, kCreated);
        view.updated_at = text(row, kUpdated);
        view.path = text(row, kPath);
        view.favorite = row.favorite;
        view.pinned = row.pinned;
        view.position = row.position;
        if (row.plain) {
            // The stored tags_json is then the tags' JSON itself.
            const std::string_view tags = text(row, kTags);
            append_summary_json(
                out, view, [&](std::string& o) { o.append(tags.substr(1, tags.size() - 2)); },
                true);
            continue;
        }
        append_summary_json(out, view, [&](std::string& o) {
            bool first_tag = true;
            for_each_tag(text(row, kTags), [&](std::string_view tag) {
                if (!first_tag) o += ',';
                first_tag = false;
                append_json_string(o, tag);
            });
        });
    }
    out += ']';
}

}  // namespace qn::notes
