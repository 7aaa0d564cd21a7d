// Desktop platform benchmarks, each against an anchor measured in the same run:
//  - process start to Home drawn (its empty text visible; empty data folder) vs. a bare
//    WebKitGTK window of the size the app's view had loading a static page (this program,
//    --anchor-window);
//  - command round trip (list_notes on 1,000 notes) through the quillnest:// scheme from the
//    page vs. the same command called in-process on the dispatcher;
//  - loading a 50 MB asset through the scheme into the page vs. reading it from disk.
// Starts its own Xvfb when there is no display. Prints "BENCH {json}" rows.
#include <gtk/gtk.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/dispatcher.h"
#include "common/note_generator.h"
#include "common/report.h"
#include "lib/locations.h"
#include "lib/setup.h"
#include "util/json.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Read by run, which copies this process's whole environment before laying the extra variables
// over it, so that DISPLAY and the two variables set in main reach every child.
extern char** environ;

namespace {

// Wall-clock microseconds rather than Clock, because the timestamps are compared across processes:
// the child writes its own Unix time to a file and the parent subtracts a time it took before
// spawning it.
int64_t now_unix_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The anchor window: the same toolkit window and web view, a static page, nothing else.
int anchor_window(const char* out, int width, int height) {
    // Runs as a child of this same program, spawned with --anchor-window; it writes
    // "first_load_unix_us<TAB>time" to `out` once the page load finishes, in the key-tab-value
    // form read_results parses, then leaves the main loop so the process exits.
    gtk_init(nullptr, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    // The unary plus turns the capture-less lambda into a plain function pointer for G_CALLBACK;
    // the output path travels as the signal's user data.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer data) {
                         // load-changed fires for several load stages; only the finished one ends
                         // the measurement.
                         if (e != WEBKIT_LOAD_FINISHED) return;
                         std::ofstream(static_cast<const char*>(data)) << "first_load_unix_us\t" << now_unix_us() << "\n";
                         gtk_main_quit();
                     }),
                     const_cast<char*>(out));
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                              "<!doctype html><html><head><meta charset=utf-8><title>Quillnest</title></head>"
                              "<body><h1>Quillnest</h1><p>A static page.</p></body></html>",
                              "about:blank");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

// A throwaway home folder for one child run, removed with everything under it on destruction; its
// user-dirs.dirs points the XDG documents and download folders inside it, so that the documents
// folder is the temporary home's Documents.
struct Home {
    fs::path root;
    explicit Home(const std::string& tag) {
        std::string tmpl = (fs::temp_directory_path() / ("qn-bench-" + tag + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root = tmpl;
        fs::create_directories(root / ".config");
        std::ofstream(root / ".config/user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
    }
    ~Home() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Variables merged over the inherited environment by run, and also set in this process in main
    // before the in-process set-up, so that the app and the anchors see the same folders.
    std::map<std::string, std::string> env() const {
        return {{"HOME", root.string()},
                {"XDG_DATA_HOME", (root / ".local/share").string()},
                {"XDG_CONFIG_HOME", (root / ".config").string()},
                {"XDG_CACHE_HOME", (root / ".cache").string()}};
    }
};

// Runs a program to its end (at most `limit`); returns its exit status or -1.
int run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra,
        std::chrono::seconds limit = std::chrono::seconds(180)) {
    // A map, so each name appears once and an entry from `extra` replaces the inherited value.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : extra) vars[k] = v;
    std::vector<std::string> env_strings;
    for (const auto& [k, v] : vars) env_strings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    // A copy, because execve needs non-const char pointers and `argv` is const.
    std::vector<std::string> copy = argv;
    for (auto& s : copy) args.push_back(s.data());
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The child is killed if this program dies, so no app or anchor window outlives the
        // benchmark.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // execve does no PATH search, so argv[0] must be a full path; 127 marks a failed exec.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // Polls every 5 ms instead of blocking, so a hung child is killed at the deadline; the return
    // value is the raw waitpid status (an exit code of 1 shows as 256), or -1 after a timeout.
    auto deadline = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A missing file gives an empty map; lines without a tab are skipped, and a repeated key keeps its
// last value.
std::map<std::string, std::string> read_results(const fs::path& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return out;
}

using qn::bench::median;

// The recorded value of a hook result, or why there is none.
std::optional<std::string> result_or(const std::map<std::string, std::string>& r, const std::string& key,
                                     std::string& error) {
    // The error text is set only while still empty, so the first reason is the one reported.
    auto it = r.find(key);
    if (it == r.end()) {
        if (error.empty()) error = "the app recorded no " + key;
        return std::nullopt;
    }
    // A recorded value that begins with "ERROR" counts as a failure and its text goes into the
    // message.
    if (it->second.rfind("ERROR", 0) == 0) {
        if (error.empty()) error = key + ": " + it->second;
        return std::nullopt;
    }
    return it->second;
}

// An Xvfb of our own when there is no display; stopped at exit.
pid_t start_xvfb() {
    // Returns 0 when a display already exists, so main stops only an Xvfb it started.
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return 0;
    // Takes the first display number from 171 upward with neither a lock file nor a socket; if
    // every number up to 249 is taken, 250 is used unchecked.
    int n = 171;
    while (n < 250 && (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                       fs::exists("/tmp/.X11-unix/X" + std::to_string(n))))
        ++n;
    std::string display = ":" + std::to_string(n);
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1920x1040x24", "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    // Waits up to 200 × 50 ms = 10 s for the server's socket to appear.
    for (int i = 0; i < 200 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Set in this process so every child started by run inherits it.
    setenv("DISPLAY", display.c_str(), 1);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    // The child mode used for the anchor window: output file, width, height.
    if (argc == 5 && std::string(argv[1]) == "--anchor-window")
        return anchor_window(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));

    pid_t xvfb = start_xvfb();
    // Set before any child starts, so the app and the anchor window both inherit the same
    // settings.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    // This program's own path, used to start itself in anchor mode.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const int runs = 5;

    // 1. Start to Home drawn, each run with an empty data folder; the anchor window gets the
    // size the app's view had.
    const qn::bench::Row start_row{"desktop: process start to Home drawn (empty data folder)", "≤ +150 ms",
                                   qn::bench::plus_at_most(150),
                                   "median of " + std::to_string(runs) +
                                       "; Home's empty text on screen; anchor: bare WebKitGTK window of the "
                                       "same size with a static page, to its load"};
    std::vector<double> ours, anchor;
    std::string start_error;
    // The loop stops at the first failure, and the row is then printed as a failure rather than a
    // median of fewer runs.
    for (int i = 0; i < runs && start_error.empty(); ++i) {
        // Used for the anchor window when the app records no view_size.
        std::string size = "1000 700";
        {
            Home home("start");
            fs::path out = home.root / "bench.txt";
            auto env = home.env();
            env["QUILLNEST_BENCH"] = out.string();
            // One command call, so the start run measures start-up only.
            env["QUILLNEST_BENCH_CALLS"] = "1";
            int64_t t0 = now_unix_us();
            int status = run({QN_EXECUTABLE}, env);
            auto r = read_results(out);
            auto drawn = result_or(r, "home_drawn_unix_ms", start_error);
            if (!drawn) {
                start_error += " (exit status " + std::to_string(status) + ")";
                break;
            }
            // The app records milliseconds and t0 is in microseconds: t0 = 5,000,000 µs and a
            // recorded 5,420 ms give 420 ms.
            ours.push_back(std::stod(*drawn) - t0 / 1000.0);
            if (r.count("view_size")) size = r["view_size"];
        }
        {
            Home home("anchor");
            fs::path out = home.root / "anchor.txt";
            std::istringstream dims(size);
            std::string w, h;
            dims >> w >> h;
            // Taken before the spawn, so both timings include starting a process.
            int64_t t0 = now_unix_us();
            run({self, "--anchor-window", out.string(), w, h}, home.env());
            auto r = read_results(out);
            if (!r.count("first_load_unix_us")) {
                start_error = "the anchor window recorded no load";
                break;
            }
            anchor.push_back((std::stoll(r["first_load_unix_us"]) - t0) / 1000.0);
        }
    }
    if (start_error.empty())
        qn::bench::print_row(start_row, median(ours), median(anchor));
    else
        qn::bench::print_failure(start_row, start_error);

    // 2 and 3. Command round trip and a 50 MB asset, through the scheme and in-process.
    Home home("ipc");
    const std::string command = "list_notes";
    const int calls = 100;
    // The rest of this section uses one home for one app run and then for the in-process anchors,
    // so all of them read these 1,000 notes.
    qn::bench::generate_notes(home.root / "Documents/Quillnest/notes", 1000, 42);
    fs::path assets = home.root / "Documents/Quillnest/notes/assets";
    fs::create_directories(assets);
    fs::path big = assets / "big.mp4";
    {
        // 1 MiB of patterned bytes written 50 times makes 52,428,800 bytes, the same size as the
        // 50 << 20 buffer whose length the page's byte count is checked against below.
        std::string chunk(1 << 20, '\0');
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + 7);
        std::ofstream f(big, std::ios::binary);
        for (int i = 0; i < 50; ++i) f.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    fs::path out = home.root / "bench.txt";
    auto env = home.env();
    env["QUILLNEST_BENCH"] = out.string();
    env["QUILLNEST_BENCH_CALLS"] = std::to_string(calls);
    env["QUILLNEST_BENCH_COMMAND"] = command;
    env["QUILLNEST_BENCH_ASSET"] = big.string();
    // One app run does the 100 calls and the asset load, recording ipc_ms_per_call and "asset_ms"
    // as "milliseconds bytes".
    int status = run({QN_EXECUTABLE}, env);
    auto r = read_results(out);
    const qn::bench::Row ipc_row{"desktop: command round trip (" + command + ", 1,000 notes) via the scheme, per call",
                                 "≤ 3x", qn::bench::ratio(3),
                                 "anchor: the same command called in-process on the dispatcher"};
    const qn::bench::Row asset_row{"desktop: 50 MB asset into the page via the scheme", "≤ 3x", qn::bench::ratio(3),
                                   "anchor: reading the file from disk (page cache warm for both)"};
    std::string ipc_error, asset_error;
    auto ipc = result_or(r, "ipc_ms_per_call", ipc_error);
    auto asset = result_or(r, "asset_ms", asset_error);
    const std::string exited = " (exit status " + std::to_string(status) + ")";

    // In-process anchors, with the same data folders.
    for (const auto& [k, v] : home.env()) setenv(k.c_str(), v.c_str(), 1);
    auto paths = qn::resolve_data_paths();
    std::ostringstream sink;
    qn::SetupLog log{sink, sink};
    auto app = qn::run_setup(*paths, log);
    if (!app) {
        ipc_error = "the in-process set-up failed: " + app.error().message();
    } else if (ipc) {
        qn::Dispatcher dispatcher(*app, qn::Services{});
        auto t0 = Clock::now();
        for (int i = 0; i < calls; ++i) {
            qn::Request req;
            req.command = command;
            (void)dispatcher.call(std::move(req));
        }
        // Total time over 100 calls divided by 100, matching the app's per-call figure.
        double in_process = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / calls;
        qn::bench::print_row(ipc_row, std::stod(*ipc), in_process);
    }
    // The error may come from the missing app result or from the in-process set-up.
    if (!ipc_error.empty()) qn::bench::print_failure(ipc_row, ipc_error + exited);
    if (asset) {
        auto t0 = Clock::now();
        // The app has just read this file, so its pages are likely cached for this read too; the
        // timing includes opening it.
        std::ifstream f(big, std::ios::binary);
        std::vector<char> buf(50 << 20);
        f.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        double disk = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::istringstream fields(*asset);
        double ms = 0;
        size_t bytes = 0;
        fields >> ms >> bytes;
        // A short delivery is reported as a failure rather than timed.
        if (bytes == buf.size())
            qn::bench::print_row(asset_row, ms, disk);
        else
            qn::bench::print_failure(asset_row, "the page received " + std::to_string(bytes) + " of " +
                                                    std::to_string(buf.size()) + " bytes");
    } else {
        qn::bench::print_failure(asset_row, asset_error + exited);
    }
    // Stops only an Xvfb this program started.
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return 0;
}
