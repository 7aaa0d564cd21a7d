// The updater against a loopback HTTPS server: the check and its replies, the seven
// download checks, download verification and progress, the single-download flag,
// unreachable servers and starting the installer.
#include "updater/updater.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/utsname.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "platform/launcher.h"
#include "support/temp_dir.h"
#include "support/tls_server.h"
#include "updater/version.h"

namespace qn::updater {
namespace {

namespace fs = std::filesystem;
using test::TlsTestServer;

// kDomain is the product domain handed to the updater. It and the three hosts below are the names
// the loopback server answers for. kFileHost is a subdomain of kDomain, so it is an allowed
// download host; kForeignHost is not, so downloads from it are refused.
constexpr const char* kDomain = "quill.test";
constexpr const char* kUpdateHost = "updates.quill.test";
constexpr const char* kFileHost = "dl.updates.quill.test";
constexpr const char* kForeignHost = "quill.example";

// Hashes the bytes with EVP_Digest and writes each digest byte as two lowercase hex digits, so
// SHA-256's 32 bytes give 64 characters. buf has room for two digits plus the terminator.
std::string sha256_hex(const std::string& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", md[i]);
        out += buf;
    }
    return out;
}

// The host's uname machine field. The same value goes into the config's arch and into the expected
// query and user agent, so the tests pass on any architecture.
std::string machine() {
    struct utsname u {};
    uname(&u);
    return u.machine;
}

// Collects every message the updater sends. The lock guards the vector against sends from more
// than one thread.
class RecordingChannel : public Channel {
  public:
    void send(const Json& m) override {
        std::lock_guard lock(mutex);
        messages.push_back(m);
    }
    std::mutex mutex;
    std::vector<Json> messages;
};

// Records each argv it is asked to start, even when fail is set. Setting fail makes the start
// return an I/O error, which lets the install test check that the updater stays running when the
// launch fails.
class FakeLauncher : public Launcher {
  public:
    Status open_uri(const std::string&) override { return {}; }
    Status spawn_detached(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        if (fail) return Error::io("No such file or directory");
        return {};
    }
    std::vector<std::vector<std::string>> started;
    bool fail = false;
};

// How the file server answers a download.
struct FileReply {
    std::string body;
    // Any other value is answered with that status and an empty body.
    int status = 200;
    // False sends the head without a length, so the client reads until the connection closes.
    bool known_length = true;
    // npos sends the whole body. A smaller count sends that many bytes and then aborts the
    // connection.
    size_t break_after = std::string::npos;  // bytes sent before the connection breaks
    // Empty means no redirect. A non-empty value redirects every file path except
    // /files/moved.run, so following the redirect reaches the body.
    std::string location = {};               // a redirect
};

class UpdaterTest : public ::testing::Test {
  protected:
    // NO_PROXY=* stops a proxy set in the environment from carrying the loopback requests. The
    // uninstall file makes installed/quillnest count as a .run install, while portable/ has none.
    // The server holds certificates for all four names and passes each request to handle.
    UpdaterTest() {
        setenv("NO_PROXY", "*", 1);
        fs::create_directories(tmp_ / "tmp");
        fs::create_directories(tmp_ / "installed");
        test::write_text(tmp_ / "installed/uninstall", "#!/bin/sh\n");
        fs::create_directories(tmp_ / "portable");
        server_ = std::make_unique<TlsTestServer>(
            tmp_.path(), std::vector<std::string>{kDomain, kUpdateHost, kFileHost, kForeignHost},
            [this](const TlsTestServer::Request& req, TlsTestServer::Conn& conn) {
                handle(req, conn);
            });
    }

    // Runs on the server's thread. /api/update records the query and user agent and returns
    // api_reply_. Every other path is treated as a file download: it is counted, marks held_ and
    // then blocks while hold_ is true. This lets a test freeze a download after its request has
    // arrived. Redirect hops pass through the same count and wait.
    void handle(const TlsTestServer::Request& req, TlsTestServer::Conn& conn) {
        std::unique_lock lock(mutex_);
        if (req.path == "/api/update") {
            last_query_ = req.query;
            last_agent_ = req.headers.count("user-agent") ? req.headers.at("user-agent") : "";
            // The reply is copied under the lock so a concurrent set_api can't change it
            // mid-response; the send happens after unlocking.
            auto [status, body] = api_reply_;
            lock.unlock();
            conn.respond(status, body);
            return;
        }
        // Every file request counts, so a followed redirect counts twice.
        ++file_requests_;
        FileReply reply = file_reply_;
        held_ = true;
        cv_.notify_all();
        // The wait releases mutex_ until the test clears hold_ and notifies.
        cv_.wait(lock, [&] { return !hold_; });
        lock.unlock();
        if (!reply.location.empty() && req.path != "/files/moved.run") {
            conn.write("HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: " + reply.location +
                       "\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        if (reply.status != 200) {
            conn.respond(reply.status, "");
            return;
        }
        // For example, a 300,000-byte body with break_after 100,000 sends 100,000 bytes and then
        // aborts. With npos, min picks the body size and the connection ends normally.
        size_t send = std::min(reply.break_after, reply.body.size());
        conn.write(TlsTestServer::Conn::head(
            200, reply.known_length ? std::optional<size_t>(reply.body.size()) : std::nullopt));
        conn.write(reply.body.data(), send);
        // A short send breaks the connection mid-body, so the client sees a failed transfer.
        if (send < reply.body.size()) conn.abort();
    }

    UpdaterConfig config(bool installed, int port = -1) const {
        if (port < 0) port = server_->port();
        UpdaterConfig c;
        c.update_base_url = std::string("https://") + kUpdateHost + ":" + std::to_string(port);
        c.product_domain = kDomain;
        c.version = kAppVersion;
        c.os = "linux";
        c.arch = machine();
        // Only installed/ has an uninstall file beside the executable, which decides whether this
        // copy can install updates itself.
        c.executable = tmp_ / (installed ? "installed/quillnest" : "portable/quillnest");
        c.temp_dir = tmp_ / "tmp";
        c.ca_file = server_->ca_file();
        for (const char* h : {kDomain, kUpdateHost, kFileHost, kForeignHost}) {
            c.resolve.push_back(std::string(h) + ":" + std::to_string(port) + ":127.0.0.1");
        }
        return c;
    }

    std::string file_url(const char* host = kFileHost,
                         const std::string& name = "Quillnest-1.2.0.run") {
        return std::string("https://") + host + ":" + std::to_string(server_->port()) + "/files/" +
               name;
    }

    // Takes the lock because handle reads api_reply_ on the server thread.
    void set_api(int status, std::string body) {
        std::lock_guard lock(mutex_);
        api_reply_ = {status, std::move(body)};
    }

    // A release for `body` offered by the server and stored by a check.
    Json release_for(const std::string& body) {
        // The checksum and size are computed from body, so this release downloads and verifies
        // as-is. Tests break single fields of it with merge_patch.
        return Json{
            {"version", "1.2.0"}, {"url", file_url()},          {"fileName", "Quillnest-1.2.0.run"},
            {"type", "run"},      {"sha256", sha256_hex(body)}, {"size", body.size()}};
    }
    // Sets both server replies and then runs a check, which makes u store this release for a later
    // download_update.
    void offer(Updater& u, const Json& release, const FileReply& reply) {
        set_api(200, release.dump());
        {
            std::lock_guard lock(mutex_);
            file_reply_ = reply;
        }
        auto info = u.check_for_update();
        ASSERT_TRUE(info.ok()) << info.error().message();
    }
    int file_requests() {
        std::lock_guard lock(mutex_);
        return file_requests_;
    }
    // The tests expect verified installers to land in this folder under temp_dir.
    fs::path download_dir() const { return tmp_ / "tmp/quillnest-update"; }

    test::TempDir tmp_;
    std::unique_ptr<TlsTestServer> server_;
    std::mutex mutex_;
    std::condition_variable cv_;
    // An empty JSON object until a test sets a reply.
    std::pair<int, std::string> api_reply_{200, "{}"};
    FileReply file_reply_;
    std::string last_query_, last_agent_;
    int file_requests_ = 0;
    // The test sets hold_ to stall file responses; handle sets held_ once a file request has
    // reached the server.
    bool hold_ = false, held_ = false;
};

// Each row fixes one comparison. A leading v or V and surrounding spaces still compare equal to
// the plain form. Numeric parts compare as numbers, so 1.10.0 beats 1.9.3. A longer version with
// an extra nonzero part is newer. A part too large to hold makes the result false.
TEST(UpdaterVersion, ComparesNumericPartsFromTheLeft) {
    struct Case {
        const char* latest;
        const char* current;
        bool newer;
    };
    const Case cases[] = {
        {"1.1.1", "1.1.0", true},
        {"v1.1", "1.1.0", false},
        {" V1.2 ", "1.2.0", false},
        {"1.10.0", "1.9.3", true},
        {"1.9.3", "1.10.0", false},
        {"1.1.0", "1.1.0", false},
        {"+2.0", "1.9", true},
        {"1.x.5", "1.0.4", true},
        {"1.1.0.1", "1.1", true},
        {"vv2", "1.0", true},
        {"99999999999999999999999", "1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_newer_version(c.latest, c.current), c.newer)
            << c.latest << " vs " << c.current;
    }
}

// Addresses must use https and name the domain or one of its subdomains; case and an explicit port
// don't matter. Look-alikes, suffix tricks and user-info tricks are refused. An uninstall regular
// file beside the executable means "run" and a folder of that name doesn't. /usr/bin and /opt
// paths mean "deb". The step is 64 KiB for 0 and for 2,000,000 bytes, while 104,857,600 bytes (100
// MiB) gives 1 MiB, one hundredth of the size.
TEST(UpdaterRules, DownloadAddressAndInstallerKindAndStep) {
    const std::pair<const char*, bool> urls[] = {
        {"https://quill.test/a.run", true},
        {"https://dl.updates.quill.test/a.run", true},
        {"https://DL.Quill.Test:8443/a.run", true},
        {"http://quill.test/a.run", false},
        {"https://quill.example/a.run", false},
        {"https://evilquill.test/a.run", false},
        {"https://quill.test.evil.example/a", false},
        {"https://quill.test@evil.example/a", false},
        {"not a url", false},
        {"ftp://quill.test/a.run", false},
    };
    for (auto [url, ok] : urls) EXPECT_EQ(download_address_ok(url, "quill.test"), ok) << url;

    test::TempDir dir;
    test::write_text(dir / "a/uninstall", "x");
    fs::create_directories(dir / "a/sub/uninstall");  // a folder does not count
    EXPECT_EQ(installer_kind(dir / "a/quillnest"), "run");
    EXPECT_EQ(installer_kind(dir / "a/sub/quillnest"), std::nullopt);
    EXPECT_EQ(installer_kind("/usr/bin/quillnest"), "deb");
    EXPECT_EQ(installer_kind("/opt/quillnest/quillnest"), "deb");
    EXPECT_EQ(installer_kind("/home/u/apps/quillnest"), std::nullopt);

    EXPECT_EQ(progress_step(0), 65536u);
    EXPECT_EQ(progress_step(2'000'000), 65536u);
    EXPECT_EQ(progress_step(104'857'600), 1'048'576u);
}

// Extra reply keys are ignored. A server's updateAvailable:false wins over a higher version.
// downloadUrl is filled only for a portable copy with an allowed https address: an installed copy
// gets canInstall true and no URL. Error replies use their error text unless a key repeats.
// Duplicate keys, non-JSON, a non-string version and a negative size all give the unexpected-reply
// message. The query adds type=run only for the installed copy.
TEST_F(UpdaterTest, CheckSendsQueryAndUserAgentAndReadsTheReply) {
    const std::string good_url = file_url();
    struct Case {
        bool installed;
        int status;
        std::string body;
        std::string expected;  // UpdateInfo JSON, or the message
    };
    const std::string pre = R"({"currentVersion":"1.1.0",)";
    const Case cases[] = {
        {false, 200, R"({"version":"1.2.0","url":")" + good_url + R"(","size":12,"extra":[1]})",
         pre +
             R"("latestVersion":"1.2.0","updateAvailable":true,"size":12,"canInstall":false,"downloadUrl":")" +
             good_url + R"("})"},
        {false, 200, R"({"version":"1.1.0"})",
         pre +
             R"("latestVersion":"1.1.0","updateAvailable":false,"size":0,"canInstall":false,"downloadUrl":null})"},
        {false, 200, R"({"version":"v1.1"})",
         pre +
             R"("latestVersion":"v1.1","updateAvailable":false,"size":0,"canInstall":false,"downloadUrl":null})"},
        {false, 200, R"({"version":"9.0","updateAvailable":false})",
         pre +
             R"("latestVersion":"9.0","updateAvailable":false,"size":0,"canInstall":false,"downloadUrl":null})"},
        {false, 200, R"({"version":"1.2","url":"http://dl.updates.quill.test/a.run"})",
         pre +
             R"("latestVersion":"1.2","updateAvailable":true,"size":0,"canInstall":false,"downloadUrl":null})"},
        {false, 200, R"({"version":"1.2","url":"https://quill.example/a.run"})",
         pre +
             R"("latestVersion":"1.2","updateAvailable":true,"size":0,"canInstall":false,"downloadUrl":null})"},
        {true, 200, R"({"version":"1.2","url":")" + good_url + R"("})",
         pre +
             R"("latestVersion":"1.2","updateAvailable":true,"size":0,"canInstall":true,"downloadUrl":null})"},
        {false, 400, R"({"error":"This platform is not supported."})",
         "This platform is not supported."},
        {false, 503, "", "The update server isn't available right now (503 Service Unavailable)."},
        {false, 404, R"({"error":"a","error":"b"})",
         "The update server isn't available right now (404 Not Found)."},
        {false, 200, R"({"version":"1.2","version":"1.3"})",
         "The update server sent an unexpected reply."},
        {false, 200, "<html>", "The update server sent an unexpected reply."},
        {false, 200, R"({"version":1})", "The update server sent an unexpected reply."},
        {false, 200, R"({"version":"1.2","size":-1})",
         "The update server sent an unexpected reply."},
    };
    for (const auto& c : cases) {
        Updater u(config(c.installed));
        set_api(c.status, c.body);
        auto r = u.check_for_update();
        EXPECT_EQ(r.ok() ? r->dump() : r.error().message(), c.expected) << c.body;
        // handle writes these fields on the server thread, so they are read under the lock.
        std::lock_guard lock(mutex_);
        EXPECT_EQ(last_query_, "os=linux&arch=" + machine() + "&current=1.1.0" +
                                   (c.installed ? "&type=run" : ""));
        EXPECT_EQ(last_agent_, "Quillnest/1.1.0 (linux; " + machine() + ")");
    }
}

// A check that fails after a successful one leaves the first release stored, so the download still
// runs.
TEST_F(UpdaterTest, AFailedCheckKeepsTheStoredRelease) {
    const std::string body = "installer";
    Updater u(config(true));
    offer(u, release_for(body), {body});
    set_api(503, "");
    EXPECT_FALSE(u.check_for_update().ok());
    ASSERT_TRUE(u.download_update(nullptr).ok());
}

// With no check yet, download refuses at once. In the table, the earliest failing check decides
// the message. For example, a null type with an http url reports the type mismatch, with an empty
// kind rendered as ".", not the address. A checksum that is too short, null or not hex counts as
// missing. The file name must carry the .run extension and be usable as a file. No case reaches
// the file server.
TEST_F(UpdaterTest, DownloadChecksRunInOrderBeforeAnyByteIsFetched) {
    const std::string body = "installer bytes";
    const std::string sha = sha256_hex(body);
    {
        Updater u(config(true));
        EXPECT_EQ(u.download_update(nullptr).error().message(),
                  "Check for the latest version first.");
    }
    struct Case {
        bool installed;
        Json patch;  // merged into a good release
        std::string message;
    };
    const Case cases[] = {
        {false, Json::object(),
         "This copy of Quillnest can't update itself. Install the new version from quill.test."},
        {true,
         {{"type", "deb"}},
         "The server offered a .deb installer, but this copy was installed with the .run."},
        {true,
         {{"type", nullptr}, {"url", "http://x"}},
         "The server offered a . installer, but this copy was installed with the .run."},
        {true,
         {{"url", "http://dl.updates.quill.test/a.run"}},
         "The update server pointed to an unexpected download address."},
        {true,
         {{"url", file_url(kForeignHost)}},
         "The update server pointed to an unexpected download address."},
        {true, {{"url", nullptr}}, "The update server pointed to an unexpected download address."},
        {true,
         {{"sha256", sha.substr(1)}},
         "This update has no checksum yet, so it can't be verified. Try again later."},
        {true,
         {{"sha256", nullptr}},
         "This update has no checksum yet, so it can't be verified. Try again later."},
        {true,
         {{"sha256", std::string(64, 'g')}},
         "This update has no checksum yet, so it can't be verified. Try again later."},
        {true,
         {{"fileName", "Quillnest-1.2.0.deb"}},
         "The update server sent an invalid file name."},
        {true, {{"fileName", "run"}}, "The update server sent an invalid file name."},
        {true, {{"fileName", "bad.run/"}}, "The update server sent an invalid file name."},
        {true, {{"fileName", nullptr}}, "The update server sent an invalid file name."},
    };
    for (const auto& c : cases) {
        Updater u(config(c.installed));
        Json release = release_for(body);
        release.merge_patch(c.patch);
        offer(u, release, {body});
        auto s = u.download_update(nullptr);
        ASSERT_FALSE(s.ok()) << c.patch.dump();
        EXPECT_EQ(s.error().message(), c.message) << c.patch.dump();
    }
    // Zero requests proves every refusal happened before any byte was fetched.
    EXPECT_EQ(file_requests(), 0);
}

// The 300,000-byte body cycles through 251 values, so a dropped or changed byte alters the hash.
// Successful cases must leave the file and the stored installer. Failed ones must leave neither,
// and the downloading flag must be clear after every case.
TEST_F(UpdaterTest, DownloadIsVerifiedAndDiscardedOnEveryFailure) {
    std::string body(300'000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 251);
    const std::string short_body = body.substr(0, body.size() - 1);
    const std::string mismatch =
        "The download didn't match the published checksum, so it was discarded. Try again.";
    struct Case {
        const char* name;
        Json patch;
        FileReply reply;
        std::string message;  // empty: success
    };
    // An upper-case copy of the checksum; the success row below expects it to be accepted.
    std::string upper = sha256_hex(body);
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const Case cases[] = {
        {"plain", Json::object(), {body}, ""},
        {"upper-case checksum and subfolder name",
         {{"sha256", upper}, {"fileName", "builds/QUILLNEST-1.2.0.RUN"}},
         {body},
         ""},
        {"on the product domain itself", {{"url", file_url(kDomain)}}, {body}, ""},
        {"unknown length, no published size", {{"size", nullptr}}, {body, 200, false}, ""},
        {"one byte short of the published size", Json::object(), {short_body}, mismatch},
        {"one byte short, unknown length", Json::object(), {short_body, 200, false}, mismatch},
        {"wrong checksum", {{"sha256", sha256_hex("other")}}, {body}, mismatch},
        {"wrong checksum, no published size",
         {{"size", nullptr}, {"sha256", sha256_hex("other")}},
         {body},
         mismatch},
        {"wrong checksum, no published size, unknown length",
         {{"size", nullptr}, {"sha256", sha256_hex("other")}},
         {body, 200, false},
         mismatch},
        {"breaks off", Json::object(), {body, 200, true, 100'000}, "Update failed: "},
        {"not found",
         Json::object(),
         {body, 404},
         "Update failed: The requested URL returned error: 404"},
        {"redirect to https",
         Json::object(),
         {body, 200, true, std::string::npos, file_url(kFileHost, "moved.run")},
         ""},
        {"redirect to http",
         Json::object(),
         {body, 200, true, std::string::npos, "http://127.0.0.1:1/moved.run"},
         "Update failed: "},
    };
    // Failure messages are compared by prefix, because transport errors append detail after
    // "Update failed: ".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Updater u(config(true));
        Json release = release_for(body);
        release.merge_patch(c.patch);
        offer(u, release, c.reply);
        auto s = u.download_update(nullptr);
        // Only the last component of fileName is used, so "builds/QUILLNEST-1.2.0.RUN" is expected
        // as QUILLNEST-1.2.0.RUN directly in the download folder.
        const fs::path expected_file =
            download_dir() / fs::path(release["fileName"].get<std::string>()).filename();
        // with runs the lambda on the state's record, and value() unwraps its result.
        bool stored = u.state()
                          .with([](UpdaterState::Record& r) -> Result<bool> {
                              return r.installer.has_value();
                          })
                          .value();
        if (c.message.empty()) {
            ASSERT_TRUE(s.ok()) << s.error().message();
            EXPECT_EQ(test::read_text(expected_file), body);
            EXPECT_TRUE(stored);
        } else {
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.error().message().substr(0, c.message.size()), c.message)
                << s.error().message();
            EXPECT_FALSE(fs::exists(expected_file));
            EXPECT_FALSE(stored);
        }
        EXPECT_FALSE(u.state().downloading.load());
    }
}

// The first download is started on another thread and held at the server until held_ shows its
// request arrived, waiting at most 20 seconds. The newer release and the second download then run
// while the first is frozen. Releasing the hold must finish the first with the original body. A
// single file request shows the second download never fetched anything.
TEST_F(UpdaterTest, ASecondDownloadWhileOneRunsIsRefusedAndLeavesTheFirstAlone) {
    const std::string body(500'000, 'q');
    Updater u(config(true));
    offer(u, release_for(body), {body});
    {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    auto first = std::async(std::launch::async, [&] { return u.download_update(nullptr); });
    {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(cv_.wait_for(lock, std::chrono::seconds(20), [&] { return held_; }));
    }
    // A check during the download replaces the stored release but not the running download.
    Json newer = release_for("another installer");
    // A version newer than the one being downloaded, so the check reports a newer release while
    // the first download is still frozen.
    newer["version"] = "1.3.0";
    set_api(200, newer.dump());
    ASSERT_TRUE(u.check_for_update().ok());
    auto second = u.download_update(nullptr);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().message(), "The update is already downloading.");
    {
        std::lock_guard lock(mutex_);
        hold_ = false;
    }
    // hold_ is cleared under the lock before notifying, so handle's wait predicate sees the
    // change.
    cv_.notify_all();
    auto s = first.get();
    ASSERT_TRUE(s.ok()) << s.error().message();
    EXPECT_EQ(test::read_text(download_dir() / "Quillnest-1.2.0.run"), body);
    EXPECT_EQ(file_requests(), 1);
}

// For each size, the first message reports 0 of the total and the last reports the full size.
// Every gap but the last is at least one step, because the last may be a short remainder. The
// message count must sit near size/step. For 100 MiB the step is 1 MiB, giving 100 steps and 50 to
// 102 messages allowed.
TEST_F(UpdaterTest, ProgressFollowsTheStepRule) {
    for (size_t size : {size_t{2} << 20, size_t{100} << 20}) {
        SCOPED_TRACE(size);
        std::string body(size, 'z');
        Updater u(config(true));
        offer(u, release_for(body), {body});
        RecordingChannel channel;
        auto s = u.download_update(&channel);
        ASSERT_TRUE(s.ok()) << s.error().message();
        const auto& m = channel.messages;
        const uint64_t step = progress_step(size);
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m.front().dump(), R"({"received":0,"total":)" + std::to_string(size) + "}");
        EXPECT_EQ(m.back()["received"], size);
        for (size_t i = 1; i < m.size(); ++i) {
            EXPECT_EQ(m[i]["total"], size);
            uint64_t grown =
                m[i]["received"].get<uint64_t>() - m[i - 1]["received"].get<uint64_t>();
            if (i + 1 < m.size()) {
                EXPECT_GE(grown, step);
            }
            // Chunks are at most 256 KiB, so a message follows soon after each step.
            EXPECT_LT(grown, step + (256u << 10) + 1);
        }
        // The +2 allows for the opening message at 0 and a final one for the remainder.
        const size_t steps = size / step;
        EXPECT_GE(m.size(), steps / 2);
        EXPECT_LE(m.size(), steps + 2);
    }
}

// The port comes from a server that is destroyed at the end of the inner block, so connections to
// it fail. The check and the download both map that failure to the same message, and the download
// leaves no file behind.
TEST_F(UpdaterTest, AnUnreachableServerHasItsOwnMessage) {
    // A port that nothing listens on.
    int closed_port;
    {
        TlsTestServer gone(tmp_.path() / "tmp", {kUpdateHost}, [](const auto&, auto&) {});
        closed_port = gone.port();
    }
    Updater u(config(false, closed_port));
    auto r = u.check_for_update();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(),
              "Couldn't reach the update server. Check your internet connection and try again.");

    const std::string body = "abc";
    Updater d(config(true));
    Json release = release_for(body);
    release["url"] =
        std::string("https://") + kFileHost + ":" + std::to_string(closed_port) + "/x.run";
    offer(d, release, {body});
    auto s = d.download_update(nullptr);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message(),
              "Couldn't reach the update server. Check your internet connection and try again.");
    EXPECT_FALSE(fs::exists(download_dir() / "Quillnest-1.2.0.run"));
}

// A first argument of 2 is refused with the other-windows message, and 1 is accepted. A failed
// launch returns its error without calling exit_fn. A successful .run launch passes the file with
// /P /UPDATE /R, exits with 0 and leaves the file owner-executable. A record marked "deb" goes
// through pkexec and apt-get instead. Once the file is deleted, install answers as if nothing had
// been downloaded.
TEST_F(UpdaterTest, InstallStartsTheVerifiedInstallerAndExits) {
    const std::string body = "#!/bin/sh\nexit 0\n";
    Updater u(config(true));
    FakeLauncher launcher;
    std::vector<int> exits;
    auto exit_fn = [&](int code) { exits.push_back(code); };

    EXPECT_EQ(u.install_update(1, &launcher, exit_fn).error().message(),
              "Download the update first.");
    offer(u, release_for(body), {body});
    ASSERT_TRUE(u.download_update(nullptr).ok());
    EXPECT_EQ(u.install_update(2, &launcher, exit_fn).error().message(),
              "Close your other Quillnest windows first, then try again.");

    launcher.fail = true;
    EXPECT_EQ(u.install_update(1, &launcher, exit_fn).error().message(),
              "File system error: No such file or directory");
    EXPECT_TRUE(exits.empty());

    launcher.fail = false;
    const fs::path file = download_dir() / "Quillnest-1.2.0.run";
    ASSERT_TRUE(u.install_update(1, &launcher, exit_fn).ok());
    EXPECT_EQ(launcher.started.back(),
              (std::vector<std::string>{file.string(), "/P", "/UPDATE", "/R"}));
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE((fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none);

    // A package goes to the package manager.
    ASSERT_TRUE(u.state()
                    .with([&](UpdaterState::Record& r) -> Status {
                        // Overwrites the stored installer's kind directly to reach the package
                        // path without a .deb download.
                        r.installer = DownloadedInstaller{file, "deb"};
                        return {};
                    })
                    .ok());
    ASSERT_TRUE(u.install_update(1, &launcher, exit_fn).ok());
    EXPECT_EQ(launcher.started.back(),
              (std::vector<std::string>{"/usr/bin/pkexec", "/usr/bin/apt-get", "install", "--yes",
                                        file.string()}));

    fs::remove(file);
    EXPECT_EQ(u.install_update(1, &launcher, exit_fn).error().message(),
              "Download the update first.");
}

// A lambda that throws inside with() lets the exception out and leaves the state poisoned. After
// that, the check, download and install each return the poisoned message rather than running.
TEST_F(UpdaterTest, APoisonedStateAnswersItsMessage) {
    Updater u(config(true));
    EXPECT_THROW((void)u.state().with(
                     [](UpdaterState::Record&) -> Status { throw std::runtime_error("x"); }),
                 std::runtime_error);
    set_api(200, R"({"version":"1.2"})");
    EXPECT_EQ(u.check_for_update().error().message(), "Updater state was poisoned.");
    EXPECT_EQ(u.download_update(nullptr).error().message(), "Updater state was poisoned.");
    EXPECT_EQ(u.install_update(1, nullptr, [](int) {}).error().message(),
              "Updater state was poisoned.");
}

}  // namespace
}  // namespace qn::updater
