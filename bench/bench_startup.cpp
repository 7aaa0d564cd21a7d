// Start-up of the real executable over a large notes folder: `quillnest invoke list_notes`
// (set-up, the index, one answer) with 100,000 generated notes of about 2 KB, the first
// start (no index yet: cold) and the next one over unchanged files (warm), wall time and
// peak resident memory of the process. The anchor of the cold start is a plain read of
// every note file in one loop. QN_BENCH_STARTUP_NOTES changes the number of notes;
// QN_BENCH_STARTUP_HOME names a folder to use as HOME and keep afterwards (notes generated
// only when it has none, the index removed before the cold start), for profiling a start
// by hand: `HOME=<it> quillnest invoke list_notes`.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/note_generator.h"
#include "util/atomic_file.h"
#include "util/json.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace qn;
using Clock = std::chrono::steady_clock;

namespace {

struct TempRoot {
    fs::path path;
    bool keep = false;
    TempRoot() {
        if (const char* home = std::getenv("QN_BENCH_STARTUP_HOME"); home && *home) {
            path = home;
            keep = true;
            return;
        }
        std::string tmpl = (fs::temp_directory_path() / "qn-bench-startup-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::exit(1);
        path = tmpl;
    }
    ~TempRoot() {
        if (keep) return;
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct Run {
    bool ok = false;
    double ms = 0;
    double peak_mb = 0;
    std::string why;
};

// Runs `quillnest invoke list_notes` with HOME in `home`; stdout and stderr are discarded.
//
// The peak memory is taken by /usr/bin/time, which forks the executable from its own small
// process. A process started straight from this one would count this process's high-water
// mark as its own (the kernel carries the old address space's peak over an exec, and
// posix_spawn execs in this process's address space), and this process holds the
// generated notes.
Run start_once(const fs::path& home, const fs::path& peak_file) {
    std::vector<std::string> argv_s = {"/usr/bin/time", "-f", "%M", "-o", peak_file.string(),
                                       QN_EXECUTABLE, "invoke", "list_notes"};
    std::vector<std::string> env_s = {"HOME=" + home.string(),
                                      "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                      "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                      "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = Clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        run.why = "could not start the executable";
        return run;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        run.why = "lost the child process";
        return run;
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) {
        run.why = "invoke list_notes failed (status " + std::to_string(status) + ")";
        return run;
    }
    // After a successful run, /usr/bin/time's file holds the peak in KiB and a line break.
    const auto text = read_file(peak_file);
    char* stop = nullptr;
    const double kib = text ? std::strtod(text->c_str(), &stop) : 0;
    if (kib <= 0 || !stop || std::string_view(stop).find_first_not_of(" \n") != std::string_view::npos) {
        run.ok = false;
        run.why = "no peak memory from /usr/bin/time";
        return run;
    }
    run.peak_mb = kib / 1024.0;
    return run;
}

// Reads every `.md` file of the folder once, in listing order.
double plain_read_ms(const fs::path& dir) {
    const auto start = Clock::now();
    size_t bytes = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".md") continue;
        if (auto t = read_file(e.path())) bytes += t->size();
    }
    if (bytes == 0) std::cerr << "no note files read\n";
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void row(const std::string& workload, const Run& run, double value, std::optional<double> anchor,
         const char* unit, const std::string& target, Json limit) {
    Json j = {{"workload", workload}, {"unit", unit}, {"target", target}, {"limit", limit}};
    j["anchor"] = anchor ? Json(*anchor) : Json(nullptr);
    if (run.ok) {
        j["ours"] = value;
    } else {
        j["ours"] = nullptr;
        j["error"] = run.why;
    }
    std::cout << "BENCH " << j.dump() << std::endl;
}

}  // namespace

int main() {
    size_t count = 100000;
    if (const char* n = std::getenv("QN_BENCH_STARTUP_NOTES")) count = std::strtoul(n, nullptr, 10);
    TempRoot root;
    const fs::path docs = root.path / "Documents";
    (void)write_file_atomic(root.path / ".config/user-dirs.dirs",
                            "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    const fs::path notes = docs / "Quillnest" / "notes";
    std::error_code ec;
    if (!root.keep || !fs::exists(notes, ec)) bench::generate_notes(notes, count, 11);
    fs::remove_all(root.path / ".local/share", ec);  // the index: the first start is cold
    const std::string n = count == 100000 ? "100,000" : std::to_string(count);

    const double read_ms = plain_read_ms(notes);
    const Run cold = start_once(root.path, root.path / "peak-cold");
    const Run warm = start_once(root.path, root.path / "peak-warm");
    const std::string what = "start-up (invoke list_notes), " + n + " notes, ";
    row(what + "cold (no index)", cold, cold.ms, read_ms, "ms", "≤ 2× a plain read of the files",
        Json{{"ratio", 2}});
    row(what + "warm (files unchanged)", warm, warm.ms, std::nullopt, "ms", "≤ 1 s",
        Json{{"max", 1000}});
    row(what + "cold, peak RSS", cold, cold.peak_mb, std::nullopt, "MB", "≤ 150 MB",
        Json{{"max", 150}});
    row(what + "warm, peak RSS", warm, warm.peak_mb, std::nullopt, "MB", "≤ 150 MB",
        Json{{"max", 150}});
    return 0;
}
