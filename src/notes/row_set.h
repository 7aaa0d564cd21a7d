// The rows of an index query held compactly: every row's texts back to back in large
// blocks, so that a list of a hundred thousand notes costs a few allocations instead of
// fifteen per row. Rows are sorted here in the list's order, then written out either as
// NoteSummary records or straight as the JSON text of the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "notes/note.h"
#include "util/huge_pages.h"
#include "util/sqlite.h"

namespace qn::notes {

// Calls `fn` with each tag of a `tags_json` text: a JSON array of strings, otherwise no tags.
void for_each_json_tag(std::string_view tags_json, const std::function<void(std::string_view)>& fn);

class RowSet {
  public:
    // How rows are ordered: by `rel` (search) or `favorite` (the plain list) first, both
    // descending, then newest `updated_at` first, then title ignoring ASCII case; or as
    // the statement gave them.
    enum class Order { ByRelevance, FavoritesFirst, AsQueried };

    // The text columns of a row, back to back in this order.
    enum Text {
        kId,
        kPath,
        kTitle,
        kSubject,
        kTags,
        kLanguage,
        kFont,
        kCreated,
        kUpdated,
        kKind,
        kFolder,
        kTextCount
    };
    struct Row {
        const char* start = nullptr;    // the first text
        uint32_t end[kTextCount] = {};  // end of each text, from `start`
        int64_t position = 0;
        int64_t first_key = 0;  // rel or favorite
        bool favorite = false;
        bool pinned = false;
        bool plain = false;  // every text ASCII that JSON holds as it is
    };
    static std::string_view text(const Row& row, Text column);
    // Whether every text of a row is ASCII that JSON holds as it is (tags in the index's
    // own compact form).
    static bool is_plain(const Row& row);

    // Reads every row of `stmt`, whose columns are the index row's fourteen in their
    // order, then `rel` for ByRelevance. Resets the statement.
    static Result<RowSet> read(Statement& stmt, Order order);
    // Rows whose texts live elsewhere, kept alive by `owners`, in the given order (their
    // first keys already set).
    static RowSet of(std::vector<Row> rows, std::vector<std::shared_ptr<const void>> owners,
                     Order order);

    size_t size() const { return order_.size(); }
    // The rows, in order, as records.
    std::vector<NoteSummary> summaries() const;
    // The rows, in order, as the JSON array of records.
    std::string json() const;
    // The same text handed to `write` a piece at a time (pieces of about 256 KiB), so that
    // it is never held whole.
    void write_json(const std::function<void(std::string_view)>& write) const;

  private:
    // Appends the JSON array to `out`; with `write`, hands `out` over and empties it
    // whenever it holds a piece.
    void append_json(std::string& out, const std::function<void(std::string_view)>* write) const;
    // Room for `size` bytes of texts, contiguous.
    char* reserve(size_t size);
    void sort();
    void arrange(Order order);

    std::vector<HugeBlock> blocks_;
    char* free_ = nullptr;  // unused room at the end of the last block
    size_t free_size_ = 0;
    size_t text_bytes_ = 0;
    std::vector<Row> rows_;
    std::vector<uint32_t> order_;
    std::vector<std::shared_ptr<const void>> owners_;
};

}  // namespace qn::notes
