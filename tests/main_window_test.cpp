// Which ways in load the window's toolkit, seen by the dynamic loader of the real executable
// (LD_DEBUG=files lists every library a process loads, at start and through dlopen): invoke
// and serve never load GTK or WebKitGTK; the window's way in loads them from its module and
// gets as far as the display (none here), so the module's references all resolved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Libraries only the window may load.
constexpr const char* kToolkit[] = {"libgtk-3.so", "libgdk-3.so", "libwebkit2gtk-4.1.so",
                                    "libjavascriptcoregtk-4.1.so"};

struct Ended {
    int status = -1;  // wait status, -1 when it did not end in time (then killed)
    std::string err;
};

class WindowModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_text(home_.path() / ".config/user-dirs.dirs",
                         "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    }

    // The environment of a run: the isolated home, no display unless given, and the
    // loader's report in files named by `ld_prefix()` (one per process).
    std::map<std::string, std::optional<std::string>> env(std::optional<std::string> display) const {
        const fs::path& root = home_.path();
        return {{"HOME", root.string()},
                {"XDG_DATA_HOME", (root / ".local/share").string()},
                {"XDG_CONFIG_HOME", (root / ".config").string()},
                {"DISPLAY", display},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"GDK_BACKEND", display ? std::optional<std::string>("x11") : std::nullopt},
                {"LD_DEBUG", "files"},
                {"LD_DEBUG_OUTPUT", ld_prefix().string()}};
    }
    fs::path ld_prefix() const { return home_.path() / "ld"; }

    // Every library the processes of the run loaded, as the loader reported them.
    std::string loaded() const {
        std::string all;
        for (const auto& e : fs::directory_iterator(home_.path()))
            if (e.path().filename().string().starts_with("ld.")) all += test::read_text(e.path());
        return all;
    }

    // Runs the executable with `args` to its end (stderr kept), killed after 120 s.
    Ended run(const std::vector<std::string>& args, std::optional<std::string> display) {
        std::vector<std::string> argv = {QN_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        const fs::path err_file = home_.path() / "stderr.txt";
        std::vector<std::string> env_strings;
        {
            std::map<std::string, std::string> vars;
            for (char** e = environ; *e; ++e) {
                std::string kv = *e;
                auto eq = kv.find('=');
                if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
            }
            for (const auto& [k, v] : env(display)) {
                if (v) vars[k] = *v;
                else vars.erase(k);
            }
            for (const auto& [k, v] : vars) env_strings.push_back(k + "=" + v);
        }
        std::vector<char*> args_c, env_c;
        for (auto& s : argv) args_c.push_back(s.data());
        args_c.push_back(nullptr);
        for (auto& s : env_strings) env_c.push_back(s.data());
        env_c.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int out = open("/dev/null", O_WRONLY);
            int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            execve(args_c[0], args_c.data(), env_c.data());
            _exit(127);
        }
        Ended ended;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ended.err = test::read_text(err_file);
                return ended;
            }
            std::this_thread::sleep_for(20ms);
        }
        ended.status = status;
        ended.err = test::read_text(err_file);
        return ended;
    }

    test::TempDir home_;
};

bool mentions(const std::string& report, const char* library) {
    return report.find(std::string("file=") + library) != std::string::npos;
}

TEST_F(WindowModuleTest, InvokeAndServeNeverLoadTheToolkit) {
    // invoke: start-up plus one command, to its end.
    const Ended invoked = run({"invoke", "get_subjects"}, std::nullopt);
    ASSERT_TRUE(WIFEXITED(invoked.status) && WEXITSTATUS(invoked.status) == 0) << invoked.err;
    // serve: up and answering its address; the whole run is inspected after it stops.
    {
        test::ChildProcess serve({QN_EXECUTABLE, "serve", "--port", "0"}, env(std::nullopt));
        auto line = serve.read_line(60s);
        ASSERT_TRUE(line && line->starts_with("http://127.0.0.1:")) << "serve printed no address";
        serve.stop();
    }
    const std::string report = loaded();
    // The report is real: the loader listed the libraries every way in needs.
    ASSERT_TRUE(mentions(report, "libsqlite3.so")) << report.substr(0, 2000);
    for (const char* library : kToolkit) EXPECT_FALSE(mentions(report, library)) << library;
}

TEST_F(WindowModuleTest, TheWindowLoadsTheToolkitFromItsModule) {
    // A display name no X server answers: the window's code runs as far as opening it.
    std::string display;
    for (int n = 900; n < 1000 && display.empty(); ++n)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            display = ":" + std::to_string(n);
    ASSERT_FALSE(display.empty());
    const Ended ended = run({}, display);
    ASSERT_TRUE(WIFEXITED(ended.status)) << ended.err;
    EXPECT_EQ(WEXITSTATUS(ended.status), 1);
    EXPECT_NE(ended.err.find("Couldn't open the display."), std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find("The window could not be started"), std::string::npos) << ended.err;
    const std::string report = loaded();
    for (const char* library : kToolkit) EXPECT_TRUE(mentions(report, library)) << library;
}

}  // namespace
}  // namespace qn
