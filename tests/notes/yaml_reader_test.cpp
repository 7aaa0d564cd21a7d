// The frontmatter the writer produces, read back by an independent YAML reader (PyYAML's
// safe loader, as most tools that open note files read them): every text field must come
// back as the same string, never as a boolean, number, date or null, and the typed fields
// with their types. The texts are random, drawn from the characters that matter to YAML,
// plus the words YAML 1.1 readers turn into other types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "notes/note.h"
#include "support/temp_dir.h"
#include "util/atomic_file.h"
#include "util/json.h"

namespace qn::notes {
namespace {

constexpr const char* kReader = R"PY(
import json, sys, yaml
def typed(v):
    if isinstance(v, list):
        return ["list", [typed(x) for x in v]]
    if isinstance(v, (bool, int, str)):
        return [type(v).__name__, v]
    return [type(v).__name__, repr(v)]
docs = json.load(open(sys.argv[1], encoding="utf-8"))
out = []
for text in docs:
    try:
        out.append({k: typed(v) for k, v in yaml.safe_load(text).items()})
    except Exception as e:
        out.append({"error": ["error", str(e)]})
json.dump(out, open(sys.argv[2], "w", encoding="utf-8"))
)PY";

std::vector<Frontmatter> frontmatters() {
    const std::vector<std::string> words = {
        "No", "no", "yes", "Y", "n", "on", "Off", "true", "False", "null", "Null", "~", "", "123", "012",
        "0o17", "0x1F", "0b101", "1_000", "1e3", ".5", "-1", "+1", ".inf", "-.Inf", ".nan", "1:20",
        "190:20:30", "2024-01-01", "2024-03-05T14:07:09Z", "2001-12-14 21:59:43.10 -5", "<<", "=",
    };
    const std::vector<std::string> pieces = {
        "a", "Z", "0", "9", " ", "  ", "\t", "\n", "\r\n", "\r", "#", "$", "-", "- ", ":", ": ", "'",
        "\"", "\\", "%", "@", "`", "|", ">", "[", "]", "{", "}", ",", "&", "*", "!", "?", "~", ".",
        "yes", "No", "null", "true", "0x", "012", "é", "漢", "😀", "\xC2\x85", "\xE2\x80\xA8",
        "\xEF\xBB\xBF", "\x01", "\x1b", "\x7f", "---", "...", "<<", "=",
    };
    std::mt19937_64 rng(20261215);
    auto text = [&](size_t max_pieces) {
        if (rng() % 4 == 0) return words[rng() % words.size()];
        std::string s;
        for (size_t i = 0, n = rng() % (max_pieces + 1); i < n; ++i) s += pieces[rng() % pieces.size()];
        return s;
    };
    std::vector<Frontmatter> out;
    for (const auto& w : words) {
        Frontmatter m;
        m.id = m.title = m.subject = m.kind = m.folder = m.language = m.font = m.sidebar = m.last_page =
            m.created_at = m.updated_at = w;
        m.tags = {w};
        out.push_back(m);
    }
    for (int i = 0; i < 1500; ++i) {
        Frontmatter m;
        m.id = text(4);
        m.title = text(8);
        m.subject = text(6);
        for (size_t t = 0, n = rng() % 4; t < n; ++t) m.tags.push_back(text(5));
        m.kind = text(2);
        m.folder = text(3);
        m.language = text(2);
        m.font = text(3);
        m.favorite = rng() & 1;
        m.pinned = rng() & 1;
        m.position = static_cast<int64_t>(rng());
        m.wrap = rng() & 1;
        m.preview = rng() & 1;
        m.sidebar = text(3);
        m.cursor = rng() >> 1;
        m.last_page = text(3);
        m.created_at = text(3);
        m.updated_at = text(3);
        out.push_back(m);
    }
    return out;
}

TEST(NoteYamlInterop, PyYamlReadsEveryFieldBackAsWritten) {
    test::TempDir dir;
    const auto all = frontmatters();
    Json texts = Json::array();
    for (const auto& m : all) texts.push_back(write_frontmatter(m));
    ASSERT_TRUE(write_file_atomic(dir / "reader.py", kReader).ok());
    ASSERT_TRUE(write_file_atomic(dir / "in.json", texts.dump()).ok());
    const std::string cmd = "/usr/bin/python3 '" + (dir / "reader.py").string() + "' '" +
                            (dir / "in.json").string() + "' '" + (dir / "out.json").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "PyYAML (Debian python3-yaml) is needed: " << cmd;
    auto read = parse_json_strict(*read_file(dir / "out.json"));
    ASSERT_TRUE(read.ok());
    const Json& docs = *read;
    ASSERT_EQ(docs.size(), all.size());

    const Json s = "str";
    auto str = [&](const std::string& v) { return Json::array({s, v}); };
    for (size_t i = 0; i < all.size(); ++i) {
        const Frontmatter& m = all[i];
        const Json& d = docs[i];
        Json tags = Json::array();
        for (const auto& t : m.tags) tags.push_back(str(t));
        Json want = {{"id", str(m.id)},
                     {"title", str(m.title)},
                     {"subject", str(m.subject)},
                     {"tags", Json::array({"list", tags})},
                     {"kind", str(m.kind)},
                     {"folder", str(m.folder)},
                     {"language", str(m.language)},
                     {"font", str(m.font)},
                     {"favorite", Json::array({"bool", m.favorite})},
                     {"pinned", Json::array({"bool", m.pinned})},
                     {"position", Json::array({"int", m.position})},
                     {"wrap", Json::array({"bool", m.wrap})},
                     {"preview", Json::array({"bool", m.preview})},
                     {"sidebar", str(m.sidebar)},
                     {"cursor", Json::array({"int", m.cursor})},
                     {"lastPage", str(m.last_page)},
                     {"createdAt", str(m.created_at)},
                     {"updatedAt", str(m.updated_at)}};
        const Json defaults = {{"kind", str("")},
                               {"folder", str("")},
                               {"pinned", Json::array({"bool", false})},
                               {"position", Json::array({"int", 0})},
                               {"lastPage", str("")}};
        ASSERT_FALSE(d.contains("error")) << d["error"] << "\n" << texts[i].get<std::string>();
        for (const auto& [key, value] : want.items()) {
            if (!d.contains(key)) {
                // Left out only when it holds its default.
                EXPECT_EQ(defaults.value(key, Json()), value) << key << " missing\n" << texts[i].get<std::string>();
                continue;
            }
            ASSERT_EQ(d[key], value) << key << " of\n" << texts[i].get<std::string>();
        }
        for (const auto& [key, value] : d.items()) EXPECT_TRUE(want.contains(key)) << "unknown key " << key;
    }
}

}  // namespace
}  // namespace qn::notes
