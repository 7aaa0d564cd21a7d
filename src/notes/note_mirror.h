// The index's rows held in memory as well, in the table's own order, so that searches and
// lists are answered by scanning memory instead of running LIKE over every row: a search
// of a hundred thousand notes then takes a few milliseconds. It is a copy of the `notes`
// table and the lower-cased tags of `note_tags`, loaded from the database when first
// needed and kept current by every write of the index. Anything it cannot follow drops it
// or makes it stale (a rollback, a failed write, a rebuild, rows changed by any other
// statement on the connection or by another connection), and the next query loads it
// again. It knows the state it follows by the connection's count of changed rows and the
// database's data version.
//
// Matching is exactly the index's: a term matches by substring of the lower-cased title,
// subject or a single tag; exact equality earns the ranking points. Only the NoteIndex
// that owns it uses it, under the database lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "notes/note.h"
#include "notes/row_set.h"
#include "util/error.h"
#include "util/sqlite.h"

namespace qn::notes {

// A search's terms, trimmed and lower-cased, empty ones dropped.
struct SearchTerms {
    std::string text;
    std::vector<std::string> tags;
    std::vector<std::string> subjects;
    bool ranked() const { return !text.empty() || !tags.empty() || !subjects.empty(); }
};

// The lower-cased forms of a row that searches match: title, subject and each trimmed,
// non-empty tag; with the trimmed tags they come from, which the tag rows keep.
struct LowerForms {
    std::string title;
    std::string subject;
    std::vector<std::string> tags;
    std::vector<std::string> trimmed_tags;
    static LowerForms of(const NoteSummary& row);
};

class NoteMirror {
  public:
    // What the mirror follows: the connection's count of changed rows and the database's
    // data version (which other connections' commits change).
    struct State {
        int64_t changes = -1;
        int64_t data_version = -1;
        bool operator==(const State&) const = default;
    };

    // Whether the rows are in memory and the database is still as they were read.
    bool current(const State& now) const { return loaded_ && synced_ == now; }
    // Reads every row of the index, in the table's order; `now` is the state they are read in.
    Status load(Database& db, const State& now);
    // Forgets every row; the next query loads them again.
    void drop();

    // A rebuild fills the mirror while it writes the rows, so that nothing is read back
    // afterwards: from no rows (`begin_fill`) or from the rows just loaded (`follow_all`).
    // Until `settle`, every put and erase is followed whatever the change counts (the
    // rebuild's other statements change rows the mirror does not hold); anything that
    // drops the mirror meanwhile leaves it dropped.
    void begin_fill();
    void follow_all();
    // The rows held are the table's as of `now`: the mirror is current again, unless
    // another connection committed since the rows were loaded, which drops it.
    void settle(const State& now);
    // How many rows are held.
    size_t rows() const { return slots_.size() - holes_; }
    // The id and path of the row with `id` as the mirror holds them, while loaded; empty
    // when there is none. The texts live while `owner()` taken before them is held.
    struct HeldRow {
        std::string_view id, path;
    };
    std::optional<HeldRow> held(std::string_view id);
    // Shares the ownership of the rows loaded or filled with the first row held.
    std::shared_ptr<const void> owner() const;

    // A row written by the index, between the change counts `before` and `after`: replaces
    // the row with its id in place, or adds it at the end (`fresh`: the caller knows the
    // id is not held yet). When rows changed in between that the mirror did not follow, it
    // is dropped instead.
    void put(const NoteSummary& row, std::string_view tags_json, const LowerForms& lower,
             int64_t before, int64_t after, bool fresh = false);
    // A row removed by the index, likewise.
    void erase(std::string_view id, int64_t before, int64_t after);

    // The rows matching `terms`, ordered as the index orders them. Only while loaded.
    RowSet search(const SearchTerms& terms) const;

  private:
    struct Entry;
    struct Loaded;
    // A row and where its lower-cased forms are in `keys_`.
    struct Slot {
        std::shared_ptr<const Entry> entry;  // null where a row was removed
        size_t keys = 0;
    };
    // Whether a write that began at `before` can be followed.
    bool follows(int64_t before);
    // Appends a row's lower-cased forms to `keys_`; answers where they begin.
    size_t add_keys(std::string_view title, std::string_view subject,
                    const std::vector<std::string>& tags);
    void add(std::shared_ptr<const Entry> entry, size_t keys);
    // Fills `slot_of_`, which a load leaves empty: lists and searches never need it, only
    // the writes that follow.
    void index_ids();
    // Drops removed rows and replaced forms, keeping the order.
    void compact();

    bool loaded_ = false;
    bool filling_ = false;
    // While filling: where new rows' texts go, a few large blocks instead of a string each.
    std::shared_ptr<Loaded> arena_;
    State synced_;
    // In the table's order.
    std::vector<Slot> slots_;
    size_t holes_ = 0;
    // The lower-cased forms of every row, one record after another, mostly in the table's
    // order, so a search reads them front to back: the number of forms, where each one
    // ends, then their bytes (title, subject, each tag).
    std::vector<char> keys_;
    size_t dead_keys_ = 0;                                  // bytes of records no row uses any more
    std::unordered_map<std::string_view, size_t> slot_of_;  // id → slot; ids live in the entries
    bool ids_ = false;  // whether slot_of_ is filled
};

}  // namespace qn::notes
