// The Recycle Bin's pages and notebooks as the user sees them: listed with their titles,
// previewed, and restored into the notes folder and the search index.
#include <algorithm>
#include <map>
#include <set>

#include "notes/index.h"
#include "notes/note.h"
#include "trash/trash.h"
#include "trash/trash_internal.h"
#include "util/atomic_file.h"

namespace qn::trash {

namespace fs = std::filesystem;
using namespace detail;

// Works in three passes: each trashed .md file becomes an entry, pages that went with a notebook
// that is also in the trash are folded into that notebook's entry, then each trashed attachment is
// appended, and the whole list is sorted.
Result<std::vector<TrashItem>> list_trash(const fs::path& trash_dir) {
    // Keeps a page's tombstone group beside its item, because TrashItem has no field for it.
    struct Page {
        TrashItem item;
        std::string group;
    };
    std::vector<Page> pages;
    std::set<std::string> notebooks;
    for (const auto& md : files_with_ext(trash_dir, "md")) {
        Page p;
        p.item.id = md.stem().string();
        // A page whose note cannot be read is still listed, with its id as the title and an empty
        // kind.
        p.item.title = p.item.id;
        if (auto note = notes::read_note(md)) {
            p.item.title = note->meta.title;
            p.item.subject = note->meta.subject;
            if (note->is_notebook()) p.item.kind = "folder";
        }
        p.item.size = size_of(md);
        Tombstone t = page_tombstone(trash_dir, p.item.id);
        p.group = t.group;
        p.item.deleted_at = page_deleted_at(md, t);
        p.item.expires_at = expires_text(p.item.deleted_at);
        if (p.item.kind == "folder") notebooks.insert(p.item.id);
        pages.push_back(std::move(p));
    }
    std::vector<TrashItem> items;
    std::map<std::string, size_t> notebook_pos;
    std::vector<const Page*> carried;
    for (const auto& p : pages) {
        // A page is folded in only when its group is non-empty, is not its own id, and names a
        // trashed notebook. For example, page "b" with group "a", where "a" is a trashed notebook,
        // is not listed on its own; it adds 1 to a's page_count and its size to a's size.
        if (!p.group.empty() && p.group != p.item.id && notebooks.count(p.group)) {
            carried.push_back(&p);
            continue;
        }
        // Remembers where each listed notebook sits, so the carried pages below can find its
        // entry.
        if (p.item.kind == "folder") notebook_pos[p.item.id] = items.size();
        items.push_back(p.item);
    }
    for (const Page* p : carried) {
        TrashItem& nb = items[notebook_pos.at(p->group)];
        nb.page_count += 1;
        nb.size += p->item.size;
    }
    for (auto& a : asset_entries(trash_dir / "assets")) {
        TrashItem item;
        item.id = a.id;
        std::string name = a.tomb.original;
        // The title is the last component of the original path: "assets/img/cat.png" gives
        // "cat.png", and an empty original falls back to the id.
        auto slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        item.title = name.empty() ? a.id : name;
        item.kind = "asset";
        item.deleted_at = a.tomb.deleted_at;
        item.expires_at = expires_text(item.deleted_at);
        item.size = size_of(a.file);
        item.original = a.tomb.original;
        item.file = notes::path_text(a.file);
        items.push_back(std::move(item));
    }
    // Timestamps compare as strings, which orders them by time only when they share one format and
    // offset. Ties go by title, and the stable sort keeps discovery order for items equal on both.
    std::stable_sort(items.begin(), items.end(), [](const TrashItem& a, const TrashItem& b) {
        if (a.deleted_at != b.deleted_at) return a.deleted_at > b.deleted_at;
        return a.title < b.title;
    });
    return items;
}

Result<TrashPreview> preview_trash_item(const fs::path& trash_dir, const std::string& id) {
    if (!valid_trash_id(id)) return Error::validation("Invalid Recycle Bin item.");
    fs::path md = trash_dir / (id + ".md");
    auto text = notes::read_note_text(md);
    // A file that cannot be read answers not_found; a file that reads but does not parse passes
    // the parser's error on through QN_TRY.
    if (!text) return Error::not_found(id);
    QN_TRY(notes::Note note, notes::parse_note(*text, md));
    TrashPreview out;
    out.title = note.meta.title;
    // Cut after 4000 Unicode scalar values (UTF-8 lead bytes).
    size_t chars = 0, i = 0;
    const std::string& body = note.body;
    // A byte begins a character unless its top two bits are 10, which marks a continuation byte.
    // The loop stops at the lead byte of the 4001st character, so i is the byte length of the
    // first 4000 and no character is split. A body of 4001 "é" (2 bytes each) stops at i = 8000
    // with truncated set.
    for (; i < body.size(); ++i) {
        if ((static_cast<unsigned char>(body[i]) & 0xc0) != 0x80) {
            if (chars == 4000) break;
            ++chars;
        }
    }
    out.body = body.substr(0, i);
    out.truncated = i < body.size();
    return out;
}

namespace {

// Restores one attachment to the relative path kept in its tombstone, beneath the notes folder.
Result<uint64_t> restore_asset(const DataPaths& paths, const std::string& id) {
    fs::path assets_dir = paths.trash() / "assets";
    auto entry = asset_entry(assets_dir, id);
    if (!entry) return Error::not_found(id);
    // The stored path goes through normalize_asset_path before it is joined to the notes folder,
    // so only an "assets/…" path of ordinary components is used.
    QN_TRY(std::string original, normalize_asset_path(entry->tomb.original));
    fs::path target = paths.notes() / original;
    // An existing file at the target is refused rather than overwritten.
    if (exists_no_follow(target)) {
        return Error::validation("A file with this name already exists, so this one can't be restored.");
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return io_error(ec);
    // The file moves before its tombstone is removed, so when the move fails the item stays in the
    // trash whole.
    QN_CHECK(move_no_replace(entry->file, target));
    QN_CHECK(remove_file(assets_dir / (id + ".json")));
    return uint64_t{1};
}

// Restores a page, or a notebook together with the pages that went with it, then reindexes them.
// Runs inside the database lock taken by restore_trash_item.
Result<uint64_t> restore_pages(const DataPaths& paths, notes::NoteIndex& index, const std::string& id) {
    fs::path trash_dir = paths.trash();
    fs::path notes_dir = paths.notes();
    if (!is_regular(trash_dir / (id + ".md"))) return Error::not_found(id);
    if (exists_no_follow(notes_dir / (id + ".md"))) {
        return Error::validation("A page with this id already exists, so this one can't be restored.");
    }
    std::error_code ec;
    fs::create_directories(notes_dir, ec);
    if (ec) return io_error(ec);
    std::vector<std::string> ids{id};
    for (auto& member : group_members(trash_dir, id)) ids.push_back(std::move(member));

    std::vector<fs::path> restored;
    for (size_t i = 0; i < ids.size(); ++i) {
        fs::path target = notes_dir / (ids[i] + ".md");
        // A name clash on the requested id is an error, but a member page whose name is already
        // taken is skipped and stays in the trash.
        if (i > 0 && exists_no_follow(target)) continue;
        QN_CHECK(move_no_replace(trash_dir / (ids[i] + ".md"), target));
        (void)remove_file(trash_dir / (ids[i] + ".json"));
        restored.push_back(target);
    }
    for (const auto& file : restored) {
        auto note = notes::read_note(file);
        if (!note) continue;  // stays restored but unindexed
        // A page whose notebook is not in the notes folder (left in the trash or gone) has its
        // folder cleared and is rewritten, so it no longer names a missing notebook.
        if (!note->meta.folder.empty()) {
            auto notebook = notes::note_file_path(notes_dir, note->meta.folder);
            if (!notebook || !exists_no_follow(*notebook)) {
                note->meta.folder.clear();
                QN_CHECK(notes::write_note(file, note->meta, note->body));
            }
        }
        // Pages with a blank id are moved back but not indexed.
        if (notes::trim(note->meta.id).empty()) continue;
        QN_CHECK(index.upsert(notes::summary_of(*note)));
    }
    // Counts every page moved back, including those that could not be read or indexed.
    return static_cast<uint64_t>(restored.size());
}

}  // namespace

Result<uint64_t> restore_trash_item(AppState& app, const std::string& id) {
    if (!valid_trash_id(id)) return Error::validation("Invalid Recycle Bin item.");
    // Ids starting "asset-" are attachments; they never touch the index, so they are restored
    // without taking the database lock.
    if (id.rfind(kAssetPrefix, 0) == 0) return restore_asset(app.paths, id);
    return app.db.with_index(
        [&](notes::NoteIndex& index) { return restore_pages(app.paths, index, id); });
}

}  // namespace qn::trash
