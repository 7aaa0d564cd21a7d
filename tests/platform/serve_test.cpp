// Browser mode against the real executable: `quillnest serve --port 0` in a child process
// with an isolated home, spoken to over HTTP on 127.0.0.1. The guards (token cookie, Host,
// Origin, POST with the invoke header), the command endpoint and the asset path.
#include <httplib.h>
#include <gtest/gtest.h>

#include <regex>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "util/json.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test starts its own serve process in a fresh temporary home and reads the port and token
// from the address it prints. The helpers below build requests that carry that token as a cookie.
class ServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = home_.path();
        // Points the Documents and Downloads folders into the temporary home, so the notes folder
        // and its assets lie under root_/Documents.
        test::write_text(root_ / ".config/user-dirs.dirs",
                         "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
        assets_ = root_ / "Documents/Quillnest/notes/assets";
        std::string clip;
        // 1000 bytes cycling through 0–250, so a range read from the wrong offset shows up as
        // different bytes.
        for (int i = 0; i < 1000; ++i) clip += static_cast<char>(i % 251);
        test::write_text(assets_ / "clip.mp4", clip);
        clip_ = clip;
        // Decoys for the traversal test: a secret outside the notes, a dotfile in assets, a
        // sibling folder assets2 that shares the assets prefix, and a symlink in assets pointing
        // at the secret.
        test::write_text(root_ / "secret.txt", "top secret");
        test::write_text(assets_ / ".hidden.png", "hidden");
        test::write_text(root_ / "Documents/Quillnest/notes/assets2/x.png", "prefix");
        fs::create_symlink(root_ / "secret.txt", assets_ / "out.png");

        // The child gets the temporary home and its XDG data and config folders, and both display
        // variables are mapped to nullopt.
        child_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{QN_EXECUTABLE, "serve", "--port", "0"},
            std::map<std::string, std::optional<std::string>>{
                {"HOME", root_.string()},
                {"XDG_DATA_HOME", (root_ / ".local/share").string()},
                {"XDG_CONFIG_HOME", (root_ / ".config").string()},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt}});
        // Waits up to 60 seconds for the first line. It must be the address, with the port picked
        // for --port 0 and a 64-digit lowercase hex token.
        auto line = child_->read_line(60s);
        ASSERT_TRUE(line) << "serve printed no address";
        std::smatch m;
        ASSERT_TRUE(std::regex_match(*line, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))")))
            << *line;
        port_ = std::stoi(m[1]);
        token_ = m[2];
        // The expected cookie's name ends in the port, followed by = and the token.
        cookie_ = "quillnest_" + std::to_string(port_) + "=" + token_;
    }

    httplib::Client client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        c.set_connection_timeout(10, 0);
        return c;
    }
    httplib::Headers with_cookie(httplib::Headers h = {}) {
        h.emplace("Cookie", cookie_);
        return h;
    }
    // Posts the body as JSON to /__ipc/<command> with the cookie and the invoke header set to "1",
    // which together pass the command guards. Any extra headers are sent along.
    httplib::Result invoke(const std::string& command, const std::string& body,
                           httplib::Headers extra = {}) {
        auto h = with_cookie(std::move(extra));
        h.emplace("X-Quillnest-Invoke", "1");
        return client().Post(("/__ipc/" + command).c_str(), h, body, "application/json");
    }
    fs::path autostart_entry() const { return root_ / ".config/autostart/quillnest.desktop"; }
    // Percent-encodes every byte except letters, digits, '-', '_' and '.', so the slashes of an
    // absolute path become %2F and the whole path is one URL segment; "/a b" gives
    // "/__asset/%2Fa%20b". Each char is read as unsigned char so std::isalnum never sees a
    // negative value.
    std::string asset_url(const std::string& absolute) {
        std::string out = "/__asset/";
        for (unsigned char c : absolute) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
                out += static_cast<char>(c);
            } else {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                out += buf;
            }
        }
        return out;
    }

    test::TempDir home_;
    fs::path root_, assets_;
    std::string clip_;
    std::unique_ptr<test::ChildProcess> child_;
    int port_ = 0;
    std::string token_, cookie_;
};

// With no token, a 64-zero token or a cookie holding "abc", the server answers 403. The right
// token in the query gets a 303 back to "/" that sets it as an HttpOnly, SameSite=Strict cookie,
// and that cookie then loads the page.
TEST_F(ServeTest, TheTokenBecomesAStrictHttpOnlyCookie) {
    auto c = client();
    auto none = c.Get("/");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 403);
    auto wrong = c.Get(("/?token=" + std::string(64, '0')).c_str());
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    auto wrong_cookie = c.Get("/", {{"Cookie", "quillnest_" + std::to_string(port_) + "=abc"}});
    ASSERT_TRUE(wrong_cookie);
    EXPECT_EQ(wrong_cookie->status, 403);

    auto first = c.Get(("/?token=" + token_).c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 303);
    EXPECT_EQ(first->get_header_value("Location"), "/");
    std::string set_cookie = first->get_header_value("Set-Cookie");
    EXPECT_NE(set_cookie.find(cookie_), std::string::npos);
    EXPECT_NE(set_cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(set_cookie.find("SameSite=Strict"), std::string::npos);

    auto page = c.Get("/", with_cookie());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>Quillnest</title>"), std::string::npos);
}

TEST_F(ServeTest, AForeignHostOrOriginIsRefused) {
    auto c = client();
    const std::string port = std::to_string(port_);
    auto foreign = c.Get("/", with_cookie({{"Host", "attacker.example:" + port}}));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    auto other_port = c.Get("/", with_cookie({{"Host", "127.0.0.1:1"}}));
    ASSERT_TRUE(other_port);
    EXPECT_EQ(other_port->status, 403);
    auto local = c.Get("/", with_cookie({{"Host", "localhost:" + port}}));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->status, 200);

    // A cross-origin call is refused before the command runs, as the missing autostart entry
    // shows. An Origin naming this server passes.
    auto cross = invoke("set_autostart", R"({"enabled":true})", {{"Origin", "http://attacker.example"}});
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->status, 403);
    EXPECT_FALSE(fs::exists(autostart_entry()));
    auto same = invoke("get_autostart", "", {{"Origin", "http://127.0.0.1:" + port}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 200);
}

// GET answers 405. POST without the invoke header, with it set to "0" on a form body, or without
// the cookie answers 403. A proper call then runs: set_autostart returns JSON null, and
// get_autostart reads back true.
TEST_F(ServeTest, CommandsRunOnlyForPostWithTheInvokeHeader) {
    auto c = client();
    const std::string body = R"({"enabled":true})";
    auto get = c.Get("/__ipc/set_autostart", with_cookie({{"X-Quillnest-Invoke", "1"}}));
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    auto no_header = c.Post("/__ipc/set_autostart", with_cookie(), body, "application/json");
    ASSERT_TRUE(no_header);
    EXPECT_EQ(no_header->status, 403);
    auto form = c.Post("/__ipc/set_autostart", with_cookie({{"X-Quillnest-Invoke", "0"}}), body,
                       "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 403);
    auto no_cookie = c.Post("/__ipc/set_autostart", {{"X-Quillnest-Invoke", "1"}}, body, "application/json");
    ASSERT_TRUE(no_cookie);
    EXPECT_EQ(no_cookie->status, 403);
    EXPECT_FALSE(fs::exists(autostart_entry())) << "a refused call reached the command";

    auto ok = invoke("set_autostart", body);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "null");
    EXPECT_EQ(ok->get_header_value("Content-Type"), "application/json");
    EXPECT_TRUE(fs::exists(autostart_entry()));
    auto now = invoke("get_autostart", "");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->body, "true");
}

// The note list names its version; a page holding the current one gets 204 and no body,
// and any write to the index moves the version on.
TEST_F(ServeTest, TheNoteListIsSentAgainOnlyWhenItChanged) {
    auto first = invoke("list_notes", "{}");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "[]");
    const std::string version = first->get_header_value("X-Quillnest-Version");
    ASSERT_FALSE(version.empty());

    auto same = invoke("list_notes", "{}", {{"X-Quillnest-Known-Version", version}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 204);
    EXPECT_EQ(same->body, "");
    EXPECT_EQ(same->get_header_value("X-Quillnest-Version"), version);
    // Any version other than the current one, such as "old-1", gets the full list.
    auto stale = invoke("list_notes", "{}", {{"X-Quillnest-Known-Version", "old-1"}});
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 200);
    EXPECT_EQ(stale->body, "[]");

    auto saved = invoke("save_note", R"({"input":{"title":"Fresh"}})");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;
    // Saving a note wrote the index, so the version the page held is stale and the list comes back
    // with the new note.
    auto after = invoke("list_notes", "{}", {{"X-Quillnest-Known-Version", version}});
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    EXPECT_NE(after->body.find("\"title\":\"Fresh\""), std::string::npos) << after->body;
    EXPECT_NE(after->get_header_value("X-Quillnest-Version"), version);
}

// A long answer (a page of several megabytes) arrives whole, byte for byte as written.
TEST_F(ServeTest, LongAnswersArriveWhole) {
    std::string body;
    for (int i = 0; body.size() < (size_t{3} << 20); ++i) body += "Line " + std::to_string(i) + " \\u00e9\\\"x\\n";
    auto saved = invoke("save_note", R"({"input":{"title":"Long","body":")" + body + R"("}})");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body.substr(0, 200);
    const std::string id = Json::parse(saved->body)["id"];
    auto got = invoke("get_note", R"({"id":")" + id + R"("})");
    ASSERT_TRUE(got);
    ASSERT_EQ(got->status, 200);
    // Content-Length matches the bytes received, so the answer was not cut short.
    EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(got->body.size()));
    EXPECT_EQ(Json::parse(got->body)["body"].get<std::string>(), Json::parse("\"" + body + "\"").get<std::string>());
}

TEST_F(ServeTest, RejectionsAreJsonStringsWithAnErrorStatus) {
    // An unknown command, an argument of the wrong type, a body that is not JSON, and
    // open_new_window, which has no window in browser mode, each give 400 with the reason as a
    // JSON string.
    auto unknown = invoke("no_such_command", "{}");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 400);
    EXPECT_EQ(unknown->body, "\"command no_such_command not found\"");
    auto bad_args = invoke("set_autostart", R"({"enabled":"yes"})");
    ASSERT_TRUE(bad_args);
    EXPECT_EQ(bad_args->status, 400);
    EXPECT_EQ(bad_args->body.rfind("\"invalid args `enabled` for command `set_autostart`", 0), 0u)
        << bad_args->body;
    auto not_json = invoke("get_autostart", "{oops");
    ASSERT_TRUE(not_json);
    EXPECT_EQ(not_json->status, 400);
    auto no_window = invoke("open_new_window", "");
    ASSERT_TRUE(no_window);
    EXPECT_EQ(no_window->status, 400);
    EXPECT_EQ(no_window->body, "\"Couldn't open a new window: there are no windows in browser mode.\"");
}

TEST_F(ServeTest, RawBodiesReachTheCommandWithTheirHeaders) {
    // The raw body goes as application/octet-stream with its extension in the x-ext header. The
    // answer is a JSON string holding a path relative to the notes folder, under assets/, and the
    // stored file must hold all six bytes, the NUL included.
    auto h = with_cookie({{"X-Quillnest-Invoke", "1"}, {"x-ext", "PNG"}});
    auto stored = client().Post("/__ipc/save_asset_raw", h, std::string("\x89PNG\0\x01", 6),
                                "application/octet-stream");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->status, 200) << stored->body;
    std::string rel = stored->body.substr(1, stored->body.size() - 2);  // the JSON string
    EXPECT_EQ(rel.rfind("assets/", 0), 0u) << rel;
    EXPECT_EQ(test::read_text(root_ / "Documents/Quillnest/notes" / rel), std::string("\x89PNG\0\x01", 6));
    // The same command sent a JSON body is refused with 400.
    auto as_json = invoke("save_asset_raw", R"({"data":[1,2]})");
    ASSERT_TRUE(as_json);
    EXPECT_EQ(as_json->status, 400);
    EXPECT_EQ(as_json->body, "\"save_asset_raw expects a binary invoke body\"");
}

TEST_F(ServeTest, AChannelCallAnswersWithLines) {
    // With the channel header the answer is newline-delimited JSON with status 200 even on
    // failure. A result comes as an object with "ok" (autostart is off in a fresh home), and an
    // error comes as an object with "error".
    auto r = invoke("get_autostart", "", {{"X-Quillnest-Channel", "1"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/x-ndjson");
    EXPECT_EQ(r->body, "{\"ok\":false}\n");
    auto failed = invoke("set_autostart", "{}", {{"X-Quillnest-Channel", "1"}});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 200);
    EXPECT_EQ(failed->body.rfind("{\"error\":\"invalid args `enabled`", 0), 0u) << failed->body;
}

// A whole file answers 200 with its media type and Accept-Ranges: bytes.
TEST_F(ServeTest, AssetsServeWholeFilesAndByteRanges) {
    auto c = client();
    const std::string url = asset_url((assets_ / "clip.mp4").string());
    auto whole = c.Get(url.c_str(), with_cookie());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_EQ(whole->body, clip_);

    // Each Range gets 206 with Content-Range "bytes first-last/1000". "bytes=-5" means the last
    // five bytes, 995–999, and "bytes=900-5000" is cut at the file's end, 999, so 100 bytes come
    // back.
    struct Case {
        const char* range;
        size_t first, last;
    } cases[] = {{"bytes=100-199", 100, 199}, {"bytes=990-", 990, 999}, {"bytes=-5", 995, 999},
                 {"bytes=0-0", 0, 0}, {"bytes=900-5000", 900, 999}};
    for (const auto& rc : cases) {
        auto part = c.Get(url.c_str(), with_cookie({{"Range", rc.range}}));
        ASSERT_TRUE(part) << rc.range;
        EXPECT_EQ(part->status, 206) << rc.range;
        EXPECT_EQ(part->get_header_value("Content-Range"),
                  "bytes " + std::to_string(rc.first) + "-" + std::to_string(rc.last) + "/1000")
            << rc.range;
        EXPECT_EQ(part->body, clip_.substr(rc.first, rc.last - rc.first + 1)) << rc.range;
        EXPECT_EQ(part->get_header_value("Content-Length"), std::to_string(rc.last - rc.first + 1));
    }
    auto past = c.Get(url.c_str(), with_cookie({{"Range", "bytes=1000-"}}));
    ASSERT_TRUE(past);
    EXPECT_EQ(past->status, 416);
    EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */1000");

    // Assets sit behind the same cookie as the page.
    auto no_cookie = c.Get(url.c_str());
    ASSERT_TRUE(no_cookie);
    EXPECT_EQ(no_cookie->status, 403);
}

// Every URL must be refused with 403 or 404, and no body may hold any decoy content written in
// SetUp. The URLs try to climb out with .., encoded or double-encoded dots, a symlink, a dotfile,
// a NUL, the assets2 prefix, a relative or outside path, or a broken escape.
TEST_F(ServeTest, TheAssetPathRefusesEveryTraversal) {
    auto c = client();
    const std::string a = assets_.string();
    const std::string enc = asset_url(a);  // "/__asset/%2F...assets"
    const std::vector<std::string> urls = {
        asset_url(a + "/../../../../secret.txt"),     // encoded `..`
        enc + "/../../../../secret.txt",              // literal `..` after the encoded root
        enc + "%2F%2e%2e%2F%2e%2e%2F%2e%2e%2F%2e%2e%2Fsecret.txt",  // encoded dots
        enc + "%2F%252e%252e%2F%252e%252e%2Fsecret.txt",  // double-encoded
        asset_url(a + "/out.png"),                    // symlink out of scope
        asset_url(a + "/.hidden.png"),                // dotfile
        enc + "%2Fclip.mp4%00.png",                   // NUL
        asset_url((root_ / "Documents/Quillnest/notes/assets2/x.png").string()),  // prefix trick
        asset_url((root_ / "secret.txt").string()),   // plainly outside
        "/__asset/secret.txt",                        // relative
        "/__asset/%2",                                // malformed escape
    };
    for (const auto& url : urls) {
        auto r = c.Get(url.c_str(), with_cookie());
        ASSERT_TRUE(r) << url;
        EXPECT_TRUE(r->status == 403 || r->status == 404) << url << " → " << r->status;
        EXPECT_EQ(r->body.find("top secret"), std::string::npos) << url;
        EXPECT_EQ(r->body.find("prefix"), std::string::npos) << url;
        EXPECT_EQ(r->body.find("hidden"), std::string::npos) << url;
    }
}

}  // namespace
}  // namespace qn
