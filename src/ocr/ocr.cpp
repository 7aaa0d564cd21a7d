// The host's side of text recognition: the line box rule, language choice and the
// worker process (started with an argument vector, watched by a deadline).
#include "ocr/ocr.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

extern char** environ;

namespace qn::ocr {

namespace fs = std::filesystem;

// Keeps a running minimum of the left and top edges and a running maximum of the right and bottom
// edges over all words, then turns the two corners back into a width and height. For words
// (10,5,20,8) and (40,4,15,10) the line gets x 10, y 4, width 45 and height 10.
OcrLine line_box(std::string text, const std::vector<WordBox>& words) {
    const float big = std::numeric_limits<float>::max();
    float left = big, top = big, right = -big, bottom = -big;
    for (const auto& w : words) {
        // Comparisons with NaN are false, so NaN never replaces a number.
        if (w.left < left) left = w.left;
        if (w.top < top) top = w.top;
        if (w.left + w.width > right) right = w.left + w.width;
        if (w.top + w.height > bottom) bottom = w.top + w.height;
    }
    return OcrLine{std::move(text), left, top, right - left, bottom - top};
}

// Lines keep their order. The worker writes this array, and recognize reads the same five keys
// back from it.
Json lines_to_json(const std::vector<OcrLine>& lines) {
    Json out = Json::array();
    for (const auto& l : lines) {
        Json j = Json::object();
        j["text"] = l.text;
        j["x"] = l.x;
        j["y"] = l.y;
        j["width"] = l.width;
        j["height"] = l.height;
        out.push_back(std::move(j));
    }
    return out;
}

// The text is chosen at compile time. The worker sends it as its error answer when no installed
// language matches.
const char* no_language_message() {
#ifdef _WIN32
    return "Windows has no OCR language installed. Add one under Settings \u2192 Time & language "
           "\u2192 "
           "Language & region.";
#else
    return "No text recognition language is installed. Install a Tesseract language pack, for "
           "example tesseract-ocr-eng.";
#endif
}

namespace {

// Tesseract's language for a locale name ("de_DE.UTF-8" → "deu"), or "".
std::string tesseract_language(const std::string& locale) {
    // Cuts off the codeset and modifier, so "de_DE.UTF-8" becomes "de_DE" and "sr_RS@latin"
    // becomes "sr_RS". C and POSIX name no language.
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    std::string lang = name.substr(0, name.find('_'));
    // The region is whatever follows the first underscore, or empty when there is none.
    std::string region = name.find('_') == std::string::npos ? "" : name.substr(name.find('_') + 1);
    // Chinese is the only language whose region picks the set. TW, HK and MO get the traditional
    // set, and any other region (or none) gets the simplified one.
    if (lang == "zh")
        return (region == "TW" || region == "HK" || region == "MO") ? "chi_tra" : "chi_sim";
    static const std::pair<const char*, const char*> table[] = {
        {"en", "eng"}, {"de", "deu"}, {"fr", "fra"}, {"es", "spa"}, {"it", "ita"}, {"pt", "por"},
        {"nl", "nld"}, {"sv", "swe"}, {"da", "dan"}, {"nb", "nor"}, {"nn", "nor"}, {"no", "nor"},
        {"fi", "fin"}, {"pl", "pol"}, {"cs", "ces"}, {"sk", "slk"}, {"hu", "hun"}, {"ro", "ron"},
        {"ru", "rus"}, {"uk", "ukr"}, {"bg", "bul"}, {"el", "ell"}, {"tr", "tur"}, {"ar", "ara"},
        {"he", "heb"}, {"ja", "jpn"}, {"ko", "kor"}, {"hi", "hin"}, {"th", "tha"}, {"vi", "vie"},
        {"id", "ind"}, {"ca", "cat"}, {"hr", "hrv"}, {"sl", "slv"}, {"sr", "srp"}, {"lt", "lit"},
        {"lv", "lav"}, {"et", "est"}, {"ga", "gle"}, {"is", "isl"}, {"fa", "fas"}, {"ms", "msa"},
        {"eu", "eus"}, {"gl", "glg"}, {"be", "bel"}, {"mk", "mkd"}, {"bn", "ben"}, {"ta", "tam"},
    };
    // Looks up the language code alone, ignoring the region. A code not in the table yields "",
    // which choose_languages skips.
    for (auto [iso, tess] : table) {
        if (lang == iso) return tess;
    }
    return {};
}

}  // namespace

// Keeps the order of `locales`, so the first locale's language comes first. Each language is taken
// once, and only if it is installed. For {"de_DE.UTF-8", "de_AT", "fr_FR"} with deu and eng
// installed, the answer is "deu". English is added only when nothing matched.
std::string choose_languages(const std::vector<std::string>& locales,
                             const std::vector<std::string>& installed) {
    auto is_installed = [&](const std::string& l) {
        return std::find(installed.begin(), installed.end(), l) != installed.end();
    };
    std::vector<std::string> chosen;
    for (const auto& loc : locales) {
        std::string t = tesseract_language(loc);
        if (!t.empty() && is_installed(t) &&
            std::find(chosen.begin(), chosen.end(), t) == chosen.end()) {
            chosen.push_back(t);
        }
    }
    if (chosen.empty() && is_installed("eng")) chosen.push_back("eng");
    std::string out;
    // Joins with "+" between names, for example "deu+fra"; an empty list gives "".
    for (const auto& c : chosen) out += (out.empty() ? "" : "+") + c;
    return out;
}

OcrOptions default_options() {
    OcrOptions o;
    std::error_code ec;
    // On error the code is kept in `ec` instead of being thrown, and `worker` stays empty.
    o.worker = fs::read_symlink("/proc/self/exe", ec);
    return o;
}

namespace {

std::string failure(const std::string& reason) {
    return "OCR failed: " + reason;
}

// The environment of the worker: ours with OMP_THREAD_LIMIT=1.
std::vector<std::string> worker_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "OMP_THREAD_LIMIT=", 17) != 0) env.emplace_back(*e);
    }
    env.emplace_back("OMP_THREAD_LIMIT=1");
    return env;
}

// The pointers point into the strings of `v`, so `v` must stay alive and unchanged while the
// result is used. The trailing null ends the array, as posix_spawn requires.
std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

Result<std::vector<OcrLine>> recognize(const std::vector<uint8_t>& data,
                                       const OcrOptions& options) {
    // One stream socket is both the worker's stdin and its stdout. SOCK_CLOEXEC keeps both ends
    // out of other children. The copies that dup2 makes as the child's fds 0 and 1 do not carry
    // the flag.
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        return Error::other(failure(std::strerror(errno)));
    }
    const int ours = sv[0], theirs = sv[1];

    std::vector<std::string> args = {options.worker.string(),
                                     "ocr-worker",
                                     "--memory",
                                     std::to_string(options.memory_limit_bytes),
                                     "--seconds",
                                     std::to_string(options.timeout.count())};
    std::vector<std::string> env = worker_environment();
    auto argv = c_strings(args);
    auto envp = c_strings(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error goes to /dev/null, so nothing the child prints there can mix into the JSON
    // answer read from fd 1.
    posix_spawn_file_actions_adddup2(&actions, theirs, 0);
    posix_spawn_file_actions_adddup2(&actions, theirs, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(theirs);
    if (rc != 0) {
        ::close(ours);
        return Error::other(failure(std::strerror(rc)));
    }

    // Feed the picture, collect the answer, and kill the worker at the deadline.
    fcntl(ours, F_SETFL, fcntl(ours, F_GETFL) | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    size_t written = 0;
    bool input_closed = false;
    std::string output;
    bool timed_out = false;
    // With no data, the write side is closed at once. The worker then reads end of file
    // immediately and answers with its empty-picture error.
    if (data.empty()) {
        ::shutdown(ours, SHUT_WR);
        input_closed = true;
    }
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline is checked on every turn, and poll waits at most a second. Interrupted or
        // idle polls loop back to this check.
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        // Asks for POLLOUT only while input remains. Otherwise a writable socket would make poll
        // return at once on every turn.
        pollfd p{ours, static_cast<short>(POLLIN | (input_closed ? 0 : POLLOUT)), 0};
        int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        // A poll error other than an interrupt ends the exchange, and whatever output was read is
        // still parsed.
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        if (!input_closed && (p.revents & POLLOUT)) {
            ssize_t w = ::send(ours, data.data() + written, data.size() - written, MSG_NOSIGNAL);
            if (w > 0) written += static_cast<size_t>(w);
            // A hard send error, such as a closed peer, counts as all input sent, so from then on
            // the loop only reads. MSG_NOSIGNAL turns SIGPIPE into this error return.
            if (w < 0 && errno != EAGAIN && errno != EINTR) written = data.size();  // worker gone
            if (written == data.size()) {
                ::shutdown(ours, SHUT_WR);
                input_closed = true;
            }
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[65536];
            // End of file or a real error ends the loop. EAGAIN after a spurious wakeup just polls
            // again.
            ssize_t r = ::recv(ours, buf, sizeof buf, 0);
            if (r > 0)
                output.append(buf, static_cast<size_t>(r));
            else if (r == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
    }
    ::close(ours);
    // Only a worker that timed out is killed. Every worker is reaped below, retrying on
    // interrupts.
    if (timed_out) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timed_out) return Error::other(failure("text recognition took too long"));
    // A worker ended by a signal is reported with the signal's name, including SIGXCPU when it
    // hits its own CPU-time limit.
    if (WIFSIGNALED(status)) {
        return Error::other(failure(std::string("the recognition process ended unexpectedly (") +
                                    strsignal(WTERMSIG(status)) + ")"));
    }
    // Output that is not a JSON object counts as an unexpected end. This includes empty output
    // from a worker that exited without answering.
    auto parsed = parse_json_strict(output);
    if (!parsed || !parsed->is_object()) {
        return Error::other(failure("the recognition process ended unexpectedly"));
    }
    // The worker's error text already carries its own wording, so it is passed on without the "OCR
    // failed:" prefix.
    if (auto e = parsed->find("error"); e != parsed->end() && e->is_string()) {
        return Error::other(e->get<std::string>());
    }
    auto lines = parsed->find("lines");
    if (lines == parsed->end() || !lines->is_array()) {
        return Error::other(failure("the recognition process ended unexpectedly"));
    }
    std::vector<OcrLine> out;
    for (const auto& l : *lines) {
        // A missing or non-numeric coordinate becomes NaN rather than failing the whole answer.
        auto num = [&](const char* k) {
            auto it = l.find(k);
            return it != l.end() && it->is_number() ? it->get<float>() : std::nanf("");
        };
        // Entries without a string text are skipped, so one malformed entry does not lose the
        // others.
        if (!l.is_object() || !l.contains("text") || !l["text"].is_string()) continue;
        out.push_back(
            {l["text"].get<std::string>(), num("x"), num("y"), num("width"), num("height")});
    }
    return out;
}

}  // namespace qn::ocr
