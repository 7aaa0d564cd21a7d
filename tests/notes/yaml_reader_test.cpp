// The frontmatter the writer produces, read back by an independent YAML reader (PyYAML's
// safe loader, as most tools that open note files read them): every text field must come
// back as the same string, never as a boolean, number, date or null, and the typed fields
// with their types. The texts are random, drawn from the characters that matter to YAML,
// plus the words YAML 1.1 readers turn into other types.
#include <gtest/gtest.h>

#include <cstdlib>

#include "notes/note.h"
#include "support/random_frontmatter.h"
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

// Every word in every text field, then random frontmatter (cursors kept within an i64, as
// the JSON of the check carries them).
std::vector<Frontmatter> frontmatters() {
    std::vector<Frontmatter> out;
    for (const auto& w : test::RandomFrontmatter::words()) {
        Frontmatter m;
        m.id = m.title = m.subject = m.kind = m.folder = m.language = m.font = m.sidebar = m.last_page =
            m.created_at = m.updated_at = w;
        m.tags = {w};
        out.push_back(m);
    }
    test::RandomFrontmatter random(20261215);
    for (int i = 0; i < 1500; ++i) {
        out.push_back(random.next());
        out.back().cursor >>= 1;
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
