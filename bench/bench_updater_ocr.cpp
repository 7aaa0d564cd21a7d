// Benchmarks of text recognition and the update download.
//  - ocr_image on an A4 page at 300 dpi with 40 lines, against the tesseract command line
//    on the same file (both with one OpenMP thread).
//  - downloading and verifying a 100 MB installer from a loopback HTTPS server, against
//    curl writing the same file.
// Each figure is the median of several runs, ours and the anchor alternating.
#include <fcntl.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "../tests/support/temp_dir.h"
#include "common/report.h"
#include "../tests/support/tls_server.h"
#include "ocr/ocr.h"
#include "updater/updater.h"
#include "updater/version.h"

// The parent's environment, which `run` copies into every child it starts.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using qn::bench::median;
using qn::bench::time_ms;

// Starts `args[0]` and waits for it, then answers its exit code. Stdout goes to `out`, which is
// created or truncated with mode 0600, and stderr goes to /dev/null. The answer is -1 when the
// spawn fails or the child did not exit normally. On a failed spawn `status` keeps -1, which
// WIFEXITED does not count as an exit.
int run(std::vector<std::string> args, const std::vector<std::string>& extra_env = {},
        const char* out = "/dev/null") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // The extra entries are appended after the inherited ones and do not replace an inherited
    // entry of the same name.
    for (const auto& e : extra_env) env.push_back(e);
    std::vector<char*> argv, envp;
    // The char pointers point into `args` and `env`, so both vectors must stay alive and unchanged
    // until the spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = -1;
    // posix_spawnp searches PATH, so "convert", "tesseract" and "curl" can be given by name alone.
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The digest is taken in one EVP_Digest call, and each byte is printed as two lowercase hex
// digits, so SHA-256's 32 bytes give 64 characters; `buf` holds two digits and the terminating
// NUL.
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

// Renders the page with ImageMagick at 2480x3508 pixels, the size of A4 at 300 dpi. There are 40
// lines "Line N:" of eight words each, starting at y = 250 and spaced 78 pixels apart, so the last
// line sits at 250 + 39×78 = 3292, inside the page.
void bench_ocr(const qn::test::TempDir& dir) {
    const fs::path page = dir / "page.png";
    std::vector<std::string> args = {
        "convert",    "-size", "2480x3508",
        "xc:white",   "-font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "-pointsize", "40",    "-fill",
        "black"};
    const char* words[] = {"notes",   "garden", "river",   "quiet",   "morning",
                           "letter",  "window", "paper",   "harbour", "lantern",
                           "orchard", "meadow", "compass", "thunder", "pencil"};
    for (int i = 0; i < 40; ++i) {
        std::string line = "Line " + std::to_string(i + 1) + ":";
        // Picks a word by (i*7 + w*3) % 15; for example line i=1, word w=2 gives 13, "thunder".
        for (int w = 0; w < 8; ++w) line += std::string(" ") + words[(i * 7 + w * 3) % 15];
        args.insert(args.end(), {"-annotate", "+200+" + std::to_string(250 + i * 78), line});
    }
    args.push_back(page.string());
    const qn::bench::Row row{"ocr_image, A4 page at 300 dpi, 40 lines", "≤ 1.1x", qn::bench::ratio(1.1),
                             "anchor: tesseract CLI, OMP_THREAD_LIMIT=1"};
    if (run(args) != 0) {
        qn::bench::print_failure(row, "could not render the page with convert");
        return;
    }
    std::string bytes = qn::test::read_text(page);
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    qn::ocr::OcrOptions options;
    options.worker = QN_EXECUTABLE;
    std::vector<double> ours, anchor;
    // Three rounds, ours and tesseract alternating. Our timed lambda reads the file itself, as
    // tesseract must. Recognising fewer than 40 lines counts as a failure.
    for (int i = 0; i < 3; ++i) {
        std::string error;
        ours.push_back(time_ms([&] {
            std::string b = qn::test::read_text(page);
            auto r = qn::ocr::recognize(std::vector<uint8_t>(b.begin(), b.end()), options);
            if (!r.ok()) error = "ocr_image failed: " + r.error().message();
            else if (r->size() < 40) error = "ocr_image recognised " + std::to_string(r->size()) + " of 40 lines";
        }));
        int status = 0;
        // Tesseract writes its text to stdout ("-"), which `run` sends to /dev/null.
        // OMP_THREAD_LIMIT=1 is appended to the inherited environment.
        anchor.push_back(time_ms([&] { status = run({"tesseract", page.string(), "-"}, {"OMP_THREAD_LIMIT=1"}); }));
        // Our error takes precedence over tesseract's. A failure in any round prints the failure
        // row and no figure.
        if (error.empty() && status != 0) error = "the tesseract command failed with status " + std::to_string(status);
        if (!error.empty()) {
            qn::bench::print_failure(row, error);
            return;
        }
    }
    qn::bench::print_row(row, median(ours), median(anchor));
}

// The body is 100 << 20 = 104,857,600 bytes, filled eight bytes at a time from a xorshift
// generator. The size is a multiple of 8, so the last memcpy stays inside the string.
void bench_download(const qn::test::TempDir& dir) {
    const size_t size = 100u << 20;
    std::string body(size, '\0');
    uint64_t x = 88172645463325252ull;
    for (size_t i = 0; i < size; i += 8) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        std::memcpy(&body[i], &x, 8);
    }
    // The digest goes into the release JSON, so the SHA-256 check in `download_update` runs over
    // the same body.
    const std::string sha = sha256_hex(body);
    const char* host = "dl.updates.quill.test";
    // The handler captures this string by reference. It can only be filled once `server.port()` is
    // known, because the URL contains the port.
    std::string release_text;  // set before the first request
    fs::create_directories(dir / "installed");
    qn::test::write_text(dir / "installed/uninstall", "x");
    fs::create_directories(dir / "tmp");
    qn::test::TlsTestServer server(
        dir.path(), {"updates.quill.test", host},
        [&](const qn::test::TlsTestServer::Request& req, qn::test::TlsTestServer::Conn& conn) {
            // "/api/update" answers the release JSON. Every other path gets the whole body after a
            // head with its length, so both the updater and curl fetch the same 100 MB.
            if (req.path == "/api/update") {
                conn.respond(200, release_text);
                return;
            }
            conn.write(qn::test::TlsTestServer::Conn::head(200, body.size()));
            conn.write(body.data(), body.size());
        });
    const std::string port = std::to_string(server.port());
    const std::string url = std::string("https://") + host + ":" + port + "/Quillnest-1.2.0.run";
    release_text = qn::to_json_text(qn::Json{{"version", "1.2.0"},
                                             {"url", url},
                                             {"fileName", "Quillnest-1.2.0.run"},
                                             {"type", "run"},
                                             {"sha256", sha},
                                             {"size", size}});
    qn::updater::UpdaterConfig c;
    c.update_base_url = "https://updates.quill.test:" + port;
    c.product_domain = "quill.test";
    c.version = qn::updater::kAppVersion;
    c.os = "linux";
    c.arch = "x86_64";
    c.executable = dir / "installed/quillnest";
    c.temp_dir = dir / "tmp";
    c.ca_file = server.ca_file();
    c.resolve = {"updates.quill.test:" + port + ":127.0.0.1",
                 std::string(host) + ":" + port + ":127.0.0.1"};
    // This sets NO_PROXY in this process's environment. `run` copies that environment, so curl
    // inherits it too, on top of its own --noproxy.
    setenv("NO_PROXY", "*", 1);
    const qn::bench::Row row{"download_update, 100 MB installer with SHA-256 check", "≤ 1.2x",
                             qn::bench::ratio(1.2), "anchor: curl -o, same loopback server"};
    qn::updater::Updater updater(c);
    // The check runs once, before the timed downloads, and if it fails no row figure is printed.
    if (auto checked = updater.check_for_update(); !checked.ok()) {
        qn::bench::print_failure(row, "check_for_update failed: " + checked.error().message());
        return;
    }
    std::vector<double> ours, anchor;
    // Five rounds, our download and curl alternating. Curl overwrites curl.run each round, and any
    // failure ends the row without a time.
    for (int i = 0; i < 5; ++i) {
        qn::Status done;
        ours.push_back(time_ms([&] { done = updater.download_update(nullptr); }));
        if (!done.ok()) {
            qn::bench::print_failure(row, "download_update failed: " + done.error().message());
            return;
        }
        int status = 0;
        anchor.push_back(time_ms([&] {
            status = run({"curl", "-sS", "--noproxy", "*", "--cacert", server.ca_file(), "--resolve",
                          std::string(host) + ":" + port + ":127.0.0.1", "-o", (dir / "curl.run").string(),
                          url});
        }));
        if (status != 0) {
            qn::bench::print_failure(row, "the curl anchor failed with status " + std::to_string(status));
            return;
        }
    }
    qn::bench::print_row(row, median(ours), median(anchor));
}

}  // namespace

// Both benchmarks share one temporary folder; the download runs first, then OCR, and each prints
// its own row.
int main() {
    qn::test::TempDir dir;
    bench_download(dir);
    bench_ocr(dir);
    return 0;
}
