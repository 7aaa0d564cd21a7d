#include "notes/note_mirror.h"

#include <cstring>
#include <cstdlib>
#include <new>

#include "util/huge_pages.h"

namespace qn::notes {

// One row's texts back to back, as a RowSet row reads them. Never changed once made, so a
// list or search answer can hold it while it is written out after the lock is released.
struct NoteMirror::Entry {
    RowSet::Row row;

    std::string_view id() const { return RowSet::text(row, RowSet::kId); }

    // An entry with texts of its own (rows in blocks keep theirs in the block).
    static std::shared_ptr<const Entry> make(const std::string_view (&text)[RowSet::kTextCount],
                                             bool favorite, bool pinned, int64_t position) {
        struct Own : Entry {
            std::string texts;
        };
        auto e = std::make_shared<Own>();
        size_t size = 0;
        for (const auto& t : text) size += t.size();
        e->texts.reserve(size);
        for (int i = 0; i < RowSet::kTextCount; ++i) {
            e->texts.append(text[i]);
            e->row.end[i] = static_cast<uint32_t>(e->texts.size());
        }
        e->row.start = e->texts.data();
        e->row.favorite = favorite;
        e->row.pinned = pinned;
        e->row.position = position;
        e->row.plain = RowSet::is_plain(e->row);
        return e;
    }
};

// The rows of one load: their entries and texts in a few large blocks instead of two
// allocations per row. Each entry handed out shares the ownership of the whole set.
struct NoteMirror::Loaded {
    // Entries in blocks that grow to a few thousand each; never moved.
    std::vector<std::unique_ptr<Entry[]>> entries;
    size_t entries_left = 0;
    std::vector<HugeBlock> blocks;
    char* free = nullptr;
    size_t free_size = 0;

    Entry& new_entry() {
        if (entries_left == 0) {
            // 64, 128, … up to 4,096 entries a block (64 << 6).
            const size_t n = size_t{64} << std::min<size_t>(entries.size(), 6);
            entries.push_back(std::make_unique<Entry[]>(n));
            entry_block = n;
            entries_left = n;
        }
        return entries.back()[entry_block - entries_left--];
    }
    size_t entry_block = 0;

    // An entry with these texts, owned by the set `self`.
    static std::shared_ptr<const Entry> make(const std::shared_ptr<Loaded>& self,
                                             const std::string_view (&text)[RowSet::kTextCount],
                                             bool favorite, bool pinned, int64_t position) {
        size_t size = 0;
        for (const auto& t : text) size += t.size();
        Entry& e = self->new_entry();
        char* at = self->reserve(size);
        e.row.start = at;
        for (int i = 0; i < RowSet::kTextCount; ++i) {
            if (!text[i].empty()) std::memcpy(at, text[i].data(), text[i].size());
            at += text[i].size();
            e.row.end[i] = static_cast<uint32_t>(at - e.row.start);
        }
        e.row.favorite = favorite;
        e.row.pinned = pinned;
        e.row.position = position;
        e.row.plain = RowSet::is_plain(e.row);
        return std::shared_ptr<const Entry>(self, &e);
    }

    // Room for `size` bytes of texts, contiguous; never moved.
    char* reserve(size_t size) {
        if (size > free_size) {
            // A small first block for a small folder; then blocks in huge pages, which a
            // hundred thousand rows fill with far fewer page faults.
            if (blocks.empty() && size <= (size_t{256} << 10)) {
                blocks.push_back(HugeBlock(static_cast<char*>(std::malloc(size_t{256} << 10))));
                free_size = size_t{256} << 10;
            } else {
                const size_t block = std::max<size_t>(size, size_t{4} << 20);
                blocks.push_back(allocate_huge_block(block));
                free_size = block;
            }
            if (!blocks.back()) throw std::bad_alloc();
            free = blocks.back().get();
        }
        char* at = free;
        free += size;
        free_size -= size;
        return at;
    }
};

namespace {

// A record of lower-cased forms in the key buffer: form 0 is the title, 1 the subject,
// 2 and on the tags.
class KeyRecord {
  public:
    explicit KeyRecord(const char* at) : at_(at) { std::memcpy(&count_, at, 4); }
    uint32_t count() const { return count_; }
    // All the forms' bytes together.
    std::string_view all() const { return {text(), end(count_ - 1)}; }
    std::string_view form(uint32_t i) const {
        const uint32_t from = i == 0 ? 0 : end(i - 1);
        return {text() + from, end(i) - from};
    }

  private:
    uint32_t end(uint32_t i) const {
        uint32_t e;
        std::memcpy(&e, at_ + 4 + 4 * i, 4);
        return e;
    }
    const char* text() const { return at_ + 4 + 4 * size_t{count_}; }
    const char* at_;
    uint32_t count_ = 0;
};

bool contains(std::string_view hay, std::string_view needle) {
    return hay.size() >= needle.size() && hay.find(needle) != std::string_view::npos;
}

// A tag as the index keeps it, added to `lower` (and its trimmed form to `trimmed`, when
// given) unless it is blank.
void add_tag(std::string_view raw, std::vector<std::string>& lower,
             std::vector<std::string>* trimmed) {
    std::string tag = trim(raw);
    if (tag.empty()) return;
    lower.push_back(unicode_lower(tag));
    if (trimmed) trimmed->push_back(std::move(tag));
}

}  // namespace

LowerForms LowerForms::of(const NoteSummary& row) {
    LowerForms forms;
    forms.title = unicode_lower(row.title);
    forms.subject = unicode_lower(row.subject);
    forms.tags.reserve(row.tags.size());
    forms.trimmed_tags.reserve(row.tags.size());
    for (const auto& raw : row.tags) add_tag(raw, forms.tags, &forms.trimmed_tags);
    return forms;
}

bool NoteMirror::follows(int64_t before) {
    if (!loaded_) return false;
    if (filling_) return true;
    if (synced_.changes != before) {
        drop();
        return false;
    }
    return true;
}

Status NoteMirror::load(Database& db, const State& now) {
    drop();
    // The tags' lower-cased forms are made from `tags_json` exactly as a write makes the
    // `note_tags` rows from the same tags.
    QN_TRY(Statement stmt,
           db.prepare("SELECT id, path, title, subject, tags_json, language, font, created_at, "
                      "updated_at, kind, folder, favorite, pinned, position, title_lower, "
                      "subject_lower FROM notes"));
    std::vector<std::string> tags;
    auto loaded = std::make_shared<Loaded>();
    for (;;) {
        Result<bool> more = stmt.step();
        if (!more) {
            drop();
            return more.error();
        }
        if (!*more) break;
        std::string_view text[RowSet::kTextCount];
        for (int i = 0; i < RowSet::kTextCount; ++i) text[i] = stmt.text_view(i);
        tags.clear();
        for_each_json_tag(text[RowSet::kTags],
                          [&](std::string_view raw) { add_tag(raw, tags, nullptr); });
        const size_t keys = add_keys(stmt.text_view(14), stmt.text_view(15), tags);
        // The id is the table's key, so each row is new here.
        add(Loaded::make(loaded, text, stmt.integer(11) != 0, stmt.integer(12) != 0,
                         stmt.integer(13)),
            keys);
    }
    loaded_ = true;
    synced_ = now;
    return {};
}

void NoteMirror::begin_fill() {
    drop();
    loaded_ = true;
    filling_ = true;
    arena_ = std::make_shared<Loaded>();
}

void NoteMirror::follow_all() {
    if (!loaded_) return;
    filling_ = true;
    arena_ = std::make_shared<Loaded>();
}

void NoteMirror::settle(const State& now) {
    if (!loaded_ || !filling_) return;
    // Rows loaded before another connection's commit are not that commit's rows (a fill
    // from no rows has no data version of its own: it wrote every row itself).
    if (synced_.data_version >= 0 && synced_.data_version != now.data_version) {
        drop();
        return;
    }
    filling_ = false;
    synced_ = now;
    arena_.reset();
    // The map of ids goes too: lists and searches never need it, and the next write that
    // does makes it again.
    slot_of_ = {};
    ids_ = false;
}

std::optional<NoteMirror::HeldRow> NoteMirror::held(std::string_view id) {
    if (!loaded_) return std::nullopt;
    index_ids();
    auto it = slot_of_.find(id);
    if (it == slot_of_.end()) return std::nullopt;
    return HeldRow{it->first, RowSet::text(slots_[it->second].entry->row, RowSet::kPath)};
}

std::shared_ptr<const void> NoteMirror::owner() const {
    for (const Slot& s : slots_) {
        if (s.entry) return s.entry;
    }
    return nullptr;
}

void NoteMirror::drop() {
    loaded_ = false;
    filling_ = false;
    arena_.reset();
    ids_ = false;
    synced_ = State{};
    slots_.clear();
    slot_of_.clear();
    keys_.clear();
    holes_ = dead_keys_ = 0;
}

size_t NoteMirror::add_keys(std::string_view title, std::string_view subject,
                            const std::vector<std::string>& tags) {
    const size_t at = keys_.size();
    const auto count = static_cast<uint32_t>(2 + tags.size());
    size_t bytes = title.size() + subject.size();
    for (const auto& t : tags) bytes += t.size();
    keys_.resize(at + 4 + 4 * size_t{count} + bytes);
    char* out = keys_.data() + at;
    std::memcpy(out, &count, 4);
    char* text = out + 4 + 4 * size_t{count};
    uint32_t end = 0, i = 0;
    auto put = [&](std::string_view form) {
        std::memcpy(text + end, form.data(), form.size());
        end += static_cast<uint32_t>(form.size());
        std::memcpy(out + 4 + 4 * size_t{i++}, &end, 4);
    };
    put(title);
    put(subject);
    for (const auto& t : tags) put(t);
    return at;
}

void NoteMirror::add(std::shared_ptr<const Entry> entry, size_t keys) {
    if (ids_) slot_of_.emplace(entry->id(), slots_.size());
    slots_.push_back({std::move(entry), keys});
}

void NoteMirror::index_ids() {
    if (ids_) return;
    slot_of_.clear();
    slot_of_.reserve(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].entry) slot_of_.emplace(slots_[i].entry->id(), i);
    }
    ids_ = true;
}

void NoteMirror::put(const NoteSummary& row, std::string_view tags_json, const LowerForms& lower,
                     int64_t before, int64_t after, bool fresh) {
    if (!follows(before)) return;
    synced_.changes = after;
    const std::string_view text[RowSet::kTextCount] = {
        row.id,   row.path,       row.title,      row.subject, tags_json, row.language,
        row.font, row.created_at, row.updated_at, row.kind,    row.folder};
    auto entry = arena_ ? Loaded::make(arena_, text, row.favorite, row.pinned, row.position)
                        : Entry::make(text, row.favorite, row.pinned, row.position);
    const size_t keys = add_keys(lower.title, lower.subject, lower.tags);
    if (fresh) {
        add(std::move(entry), keys);
        return;
    }
    index_ids();
    auto it = slot_of_.find(row.id);
    if (it == slot_of_.end()) {
        add(std::move(entry), keys);
        return;
    }
    // The row keeps its place, as an upsert keeps its rowid; the map's key must point into
    // the entry that stays.
    const size_t slot = it->second;
    slot_of_.erase(it);
    dead_keys_ += KeyRecord(keys_.data() + slots_[slot].keys).all().size();
    slots_[slot] = {std::move(entry), keys};
    slot_of_.emplace(slots_[slot].entry->id(), slot);
    if (dead_keys_ > (size_t{1} << 20) && dead_keys_ * 2 > keys_.size()) compact();
}

void NoteMirror::erase(std::string_view id, int64_t before, int64_t after) {
    if (!follows(before)) return;
    synced_.changes = after;
    index_ids();
    auto it = slot_of_.find(id);
    if (it == slot_of_.end()) return;
    const size_t slot = it->second;
    slot_of_.erase(it);
    dead_keys_ += KeyRecord(keys_.data() + slots_[slot].keys).all().size();
    slots_[slot].entry.reset();
    if (++holes_ > 1024 && holes_ * 2 > slots_.size()) compact();
}

void NoteMirror::compact() {
    std::vector<Slot> kept;
    kept.reserve(slots_.size() - holes_);
    std::vector<char> keys;
    keys.reserve(keys_.size() - dead_keys_);
    slot_of_.clear();
    for (auto& s : slots_) {
        if (!s.entry) continue;
        const KeyRecord record(keys_.data() + s.keys);
        const size_t size = 4 + 4 * size_t{record.count()} + record.all().size();
        const size_t at = keys.size();
        keys.insert(keys.end(), keys_.data() + s.keys, keys_.data() + s.keys + size);
        slot_of_.emplace(s.entry->id(), kept.size());
        kept.push_back({std::move(s.entry), at});
    }
    slots_ = std::move(kept);
    keys_ = std::move(keys);
    holes_ = dead_keys_ = 0;
}

RowSet NoteMirror::search(const SearchTerms& terms) const {
    const std::string& q = terms.text;
    const bool ranked = terms.ranked();
    std::vector<RowSet::Row> rows;
    std::vector<std::shared_ptr<const void>> owners;
    if (!ranked) rows.reserve(slots_.size());
    for (const Slot& slot : slots_) {
        if (!slot.entry) continue;
        int64_t rel = 0;
        if (ranked) {
            const KeyRecord keys(keys_.data() + slot.keys);
            const uint32_t count = keys.count();
            auto any_tag = [&](auto&& test) {
                for (uint32_t i = 2; i < count; ++i) {
                    if (test(keys.form(i))) return true;
                }
                return false;
            };
            const std::string_view title = keys.form(0), subject = keys.form(1);
            if (!q.empty()) {
                // Most rows do not contain the text anywhere: one look at all their forms
                // together settles those.
                if (!contains(keys.all(), q)) continue;
                if (!contains(title, q) && !contains(subject, q) &&
                    !any_tag([&](std::string_view t) { return contains(t, q); })) {
                    continue;
                }
                rel += (title == q ? 4 : 0) + (subject == q ? 2 : 0) +
                       (any_tag([&](std::string_view t) { return t == q; }) ? 2 : 0);
            }
            bool keep = true;
            for (const auto& s : terms.subjects) {
                if (!contains(subject, s)) {
                    keep = false;
                    break;
                }
                rel += subject == s ? 3 : 0;
            }
            if (!keep) continue;
            for (const auto& t : terms.tags) {
                if (!any_tag([&](std::string_view tag) { return contains(tag, t); })) {
                    keep = false;
                    break;
                }
                rel += any_tag([&](std::string_view tag) { return tag == t; }) ? 3 : 0;
            }
            if (!keep) continue;
        }
        RowSet::Row row = slot.entry->row;
        row.first_key = ranked ? rel : int64_t{row.favorite};
        rows.push_back(row);
        // Rows loaded or filled together share one owner: it is held once, not per row.
        if (owners.empty() || owners.back().owner_before(slot.entry) ||
            slot.entry.owner_before(owners.back())) {
            owners.push_back(slot.entry);
        }
    }
    return RowSet::of(std::move(rows), std::move(owners),
                      ranked ? RowSet::Order::ByRelevance : RowSet::Order::FavoritesFirst);
}

}  // namespace qn::notes
