// Notes and index rows as JSON: the records commands answer with, keys in their fixed
// orders, and the whole list written straight to text.
#include "notes/note.h"

#include <utility>

#include "util/json_writer.h"

namespace qn::notes {

namespace fs = std::filesystem;

// Builds the full record of a note: every frontmatter field plus the body and the path. Each key
// is set with operator[], so a repeated key would overwrite rather than duplicate. Only this
// record carries the body; summaries leave it out.
Json note_to_json(const Note& n) {
    const Frontmatter& m = n.meta;
    Json j = Json::object();
    j["id"] = m.id;
    j["title"] = m.title;
    j["subject"] = m.subject;
    j["tags"] = m.tags;
    j["kind"] = m.kind;
    j["folder"] = m.folder;
    j["language"] = m.language;
    j["font"] = m.font;
    j["favorite"] = m.favorite;
    j["pinned"] = m.pinned;
    j["position"] = m.position;
    j["wrap"] = m.wrap;
    j["preview"] = m.preview;
    j["sidebar"] = m.sidebar;
    j["cursor"] = m.cursor;
    j["lastPage"] = m.last_page;
    j["body"] = n.body;
    j["createdAt"] = m.created_at;
    j["updatedAt"] = m.updated_at;
    j["path"] = path_text(n.path);
    return j;
}

namespace {

// Appends the fourteen keys of a summary in order; the keys are distinct, so they are
// appended without the look-up an ordered insert would make. A summary given as an
// rvalue gives up its texts instead of copying them.
template <class S, class T>
decltype(auto) pass(T& v) {
    // Picks copy or move from the summary's type. Called as fill_summary(j, s) with an lvalue, S
    // is a const reference and each text is copied. Called with std::move(s), S is a plain type
    // and each text is moved out.
    if constexpr (std::is_lvalue_reference_v<S>)
        return std::as_const(v);
    else
        return std::move(v);
}

// Needs j to hold an object already, because get_ref throws on any other type. Both callers
// construct it with value_t::object.
template <class S>
void fill_summary(Json& j, S&& s) {
    auto& obj = j.get_ref<Json::object_t&>();
    obj.reserve(14);
    // The tags array is built first so that it can be moved in as one value at its place among the
    // keys.
    Json tags(Json::value_t::array);
    auto& arr = tags.get_ref<Json::array_t&>();
    arr.reserve(s.tags.size());
    for (auto& t : s.tags) arr.emplace_back(pass<S>(t));
    obj.emplace_back("id", pass<S>(s.id));
    obj.emplace_back("title", pass<S>(s.title));
    obj.emplace_back("subject", pass<S>(s.subject));
    obj.emplace_back("tags", std::move(tags));
    obj.emplace_back("kind", pass<S>(s.kind));
    obj.emplace_back("folder", pass<S>(s.folder));
    obj.emplace_back("language", pass<S>(s.language));
    obj.emplace_back("font", pass<S>(s.font));
    // Booleans and the position are small values, so they are copied whichever way the summary
    // came.
    obj.emplace_back("favorite", s.favorite);
    obj.emplace_back("pinned", s.pinned);
    obj.emplace_back("position", s.position);
    obj.emplace_back("createdAt", pass<S>(s.created_at));
    obj.emplace_back("updatedAt", pass<S>(s.updated_at));
    obj.emplace_back("path", pass<S>(s.path));
}

}  // namespace

Json summary_to_json(const NoteSummary& s) {
    Json j(Json::value_t::object);
    fill_summary(j, s);
    return j;
}

// Each row starts as an empty object built in place at the end of the array and is filled there.
// No Json is built per row and then copied in.
Json summaries_to_json(const std::vector<NoteSummary>& summaries) {
    Json arr(Json::value_t::array);
    auto& items = arr.get_ref<Json::array_t&>();
    items.reserve(summaries.size());
    for (const auto& s : summaries) {
        items.emplace_back(Json::value_t::object);
        fill_summary(items.back(), s);
    }
    return arr;
}

// Moves the texts out of every summary. The vector is then cleared, so the caller is never left
// holding moved-from strings, and it comes back empty.
Json summaries_to_json(std::vector<NoteSummary>&& summaries) {
    Json arr(Json::value_t::array);
    auto& items = arr.get_ref<Json::array_t&>();
    items.reserve(summaries.size());
    for (auto& s : summaries) {
        items.emplace_back(Json::value_t::object);
        fill_summary(items.back(), std::move(s));
    }
    summaries.clear();
    return arr;
}

// Writes JSON text directly without building any Json values. It reserves 400 bytes a row plus 2
// for the brackets, so 1,000 rows reserve 400,002. An empty list yields "[]", and a comma precedes
// every row but the first.
std::string summaries_to_json_text(const std::vector<NoteSummary>& summaries) {
    std::string out;
    out.reserve(summaries.size() * 400 + 2);
    out += '[';
    for (size_t n = 0; n < summaries.size(); ++n) {
        const NoteSummary& s = summaries[n];
        if (n) out += ',';
        // SummaryView is filled by position, so this order must match its declaration. Tags go
        // separately through the callback.
        SummaryView view{s.id,       s.title,      s.subject,    s.kind,
                         s.folder,   s.language,   s.font,       s.created_at,
                         s.updated_at, s.path,     s.favorite,   s.pinned,
                         s.position};
        // The callback appends the tags as JSON strings, separated by commas, wherever
        // append_summary_json calls it.
        append_summary_json(out, view, [&](std::string& o) {
            for (size_t i = 0; i < s.tags.size(); ++i) {
                if (i) o += ',';
                append_json_string(o, s.tags[i]);
            }
        });
    }
    out += ']';
    return out;
}

// Takes the path's native narrow string and passes it through utf8_lossy, so the path comes back
// as a std::string.
std::string path_text(const fs::path& path) {
    return utf8_lossy(path.string());
}

}  // namespace qn::notes
