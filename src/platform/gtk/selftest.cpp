// The self-test and benchmark hooks of the desktop app (see selftest.h).
#include "platform/gtk/selftest.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "util/json.h"

namespace qn::gtk {

namespace {

using Next = std::function<void()>;

// Encodes `s` as JSON string text, which page code reads as a string literal, so `body_json` in
// invoke_js stays data inside the script.
std::string js_string(const std::string& s) { return to_json_text(Json(s)); }

// Returns `fallback` only when the variable is unset; a variable set to the empty string gives "".
std::string env_or(const char* name, const char* fallback = "") {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// Runs `fn` once on the main loop after `ms` milliseconds; the heap copy is freed by the destroy
// notify when the source goes.
void after(unsigned ms, Next fn) {
    auto* job = new Next(std::move(fn));
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, ms,
        [](gpointer p) -> gboolean {
            (*static_cast<Next*>(p))();
            // Returning G_SOURCE_REMOVE makes the timer one-shot, which then triggers the delete
            // in the destroy notify.
            return G_SOURCE_REMOVE;
        },
        job, [](gpointer p) { delete static_cast<Next*>(p); });
}

// Values handed to a page function as its named string arguments: data, never code.
using Args = std::vector<std::pair<std::string, std::string>>;

// Builds an a{sv} dictionary with one string per name, which the page sees as named arguments;
// with no arguments it gives nullptr and the function gets none.
GVariant* to_variant(const Args& args) {
    if (args.empty()) return nullptr;
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    for (const auto& [k, v] : args) g_variant_builder_add(&b, "{sv}", k.c_str(), g_variant_new_string(v.c_str()));
    return g_variant_builder_end(&b);
}

// Runs the body of an async JavaScript function in a window's page, with `args` as its
// named arguments; `done` gets its result as text ("ERROR …" when it threw).
void run_js(WebKitWebView* view, const std::string& body, std::function<void(std::string)> done,
            const Args& args = {}) {
    // A missing window is answered at once with error text, so a step chain built on `done` still
    // moves on.
    if (!view) {
        done("ERROR no such window");
        return;
    }
    // Kept on the heap so it outlives this call; the completion callback runs it once and then
    // deletes it.
    auto* cb = new std::function<void(std::string)>(std::move(done));
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, to_variant(args), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* fn = static_cast<std::function<void(std::string)>*>(data);
            GError* error = nullptr;
            // On failure (the script threw or could not run) `value` is null and `error` may carry
            // the message that becomes "ERROR …".
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            std::string text;
            if (!value) {
                text = std::string("ERROR ") + (error ? error->message : "unknown");
                if (error) g_error_free(error);
            } else {
                // A string result is passed through as it is; any other value goes as its JSON
                // text, so a number 3 becomes "3".
                char* s = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
                text = s ? s : "";
                g_free(s);
                g_object_unref(value);
            }
            (*fn)(text);
            delete fn;
        },
        cb);
}

// The start of a page function that waits (at most two minutes) until Home has drawn its
// first card or its empty text, leaving the moment it saw that in `drawnAt`.
const std::string kHomeDrawn =
    "const drawn = () => document.querySelector('[data-testid=\"note-card\"], [data-testid=\"empty-text\"]');\n"
    "let drawnAt = performance.now();\n"
    "if (!drawn()) await new Promise((resolve, reject) => {\n"
    "  const watch = new MutationObserver(() => { if (drawn()) { drawnAt = performance.now(); watch.disconnect(); resolve(); } });\n"
    "  watch.observe(document, {childList: true, subtree: true});\n"
    "  setTimeout(() => { watch.disconnect(); reject(new Error('Home did not draw within two minutes')); }, 120000);\n"
    "});\n";

// Builds page code that POSTs `body_json` to the command and returns the status and body as one
// text, e.g. "200 {…}".
std::string invoke_js(const std::string& command, const std::string& body_json) {
    return "const r = await fetch('/__ipc/" + command +
           "', {method: 'POST', headers: {'X-Quillnest-Invoke': '1', 'Content-Type': 'application/json'}, body: " +
           js_string(body_json) + "});\nreturn r.status + ' ' + await r.text();";
}

// Queues its steps on the first main page load and runs them one at a time, each given a Next that
// starts the following one. Results gather in order and are written as "name<TAB>value" lines when
// the run finishes.
class Hook : public SelfTest {
public:
    // Sets a deadline of 240 s for checks or 300 s for the benchmark. When it fires before finish,
    // it records "timeout" and exits with code 3.
    Hook(SelfTestHost& host, std::string out, bool bench) : host_(host), out_(std::move(out)), bench_(bench) {
        // Whatever happens, the app does not outlive the checks.
        after(bench_ ? 300000 : 240000, [this] {
            record("timeout", "the checks did not finish");
            finish(3);
        });
    }

    // Only the first load of the "main" window starts the run; later loads, including navigations
    // and other windows, are ignored.
    void page_loaded(const std::string& label) override {
        if (label != "main" || started_) return;
        started_ = true;
        if (bench_) {
            auto now = std::chrono::system_clock::now().time_since_epoch();
            record("first_load_unix_us", std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            bench_steps();
        } else {
            check_steps();
        }
        // The checks start one second after the load and the benchmark at once. Both go through
        // next(), which runs the queued steps in order.
        after(bench_ ? 0 : 1000, [this] { next(); });
    }

    // Stays 0 until finish sets it: 0 when every step ran, 3 when the deadline hit first.
    int exit_code() const override { return code_; }

private:
    // Tabs and newlines become spaces so each result stays on one output line with one tab;
    // "a\tb\nc" is written as "a b c".
    void record(const std::string& name, std::string value) {
        for (auto& c : value)
            if (c == '\n' || c == '\t') c = ' ';
        results_.emplace_back(name, value);
    }
    // step_ is advanced before the step runs, so a step that calls its Next at once moves to the
    // following step. After the last one, the run ends with code 0.
    void next() {
        if (step_ < steps_.size()) {
            auto& s = steps_[step_++];
            s([this] { next(); });
        } else {
            finish(0);
        }
    }
    // The first call wins; a later one, such as the deadline after a normal end, changes neither
    // the file nor the code.
    void finish(int code) {
        if (finished_) return;
        finished_ = true;
        code_ = code;
        // The file named by the environment is overwritten, not appended to.
        std::ofstream out(out_, std::ios::trunc);
        for (const auto& [k, v] : results_) out << k << '\t' << v << '\n';
        out.close();
        gtk_main_quit();
    }
    // Queues a step that runs `body` in the window `label` and records its text under `name`.
    // Every value is captured by copy, so it lives until the step runs.
    void js(const std::string& name, const std::string& body, const Args& args = {},
            const std::string& label = "main") {
        steps_.push_back([this, name, body, args, label](Next next) {
            run_js(
                host_.view(label), body,
                [this, name, next](std::string r) {
                    record(name, r);
                    next();
                },
                args);
        });
    }
    // A raw step must call its Next to continue; a step that never calls it stalls the chain until
    // the deadline.
    void step(std::function<void(Next)> fn) { steps_.push_back(std::move(fn)); }

    // The main window's frame and state once they have stayed the same for a second (a
    // window manager frames, places and maximises asynchronously), at most 30 s.
    std::string frame_state() {
        // Takes the extents of the frame including the window manager's decorations; before the
        // window has a GdkWindow they stay all zero.
        GtkWindow* main = host_.window("main");
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(main));
        GdkRectangle f{};
        if (gdk) gdk_window_get_frame_extents(gdk, &f);
        return std::to_string(f.x) + " " + std::to_string(f.y) + " " + std::to_string(f.width) + " " +
               std::to_string(f.height) + "|" + (gtk_window_is_maximized(main) ? "yes" : "no");
    }
    // Samples every 500 ms. From the third sample on, it stops when the sample equals the one
    // before; at the latest it stops on the 61st sample, about 30 s in.
    void settle(std::string last, int rounds, Next next) {
        std::string now = frame_state();
        if ((now == last && rounds >= 2) || rounds >= 60) {
            // frame_state always puts one '|' between frame and state, so "0 0 960 1080|no" splits
            // into placement "0 0 960 1080" and main_maximized "no".
            auto bar = now.find('|');
            record("placement", now.substr(0, bar));
            record("main_maximized", now.substr(bar + 1));
            next();
            return;
        }
        after(500, [this, now, rounds, next] { settle(now, now == "" ? 0 : rounds + 1, next); });
    }

    // Waits until a window's page has loaded (at most 60 s).
    void when_loaded(const std::string& label, int rounds, Next next) {
        WebKitWebView* v = host_.view(label);
        const char* uri = v ? webkit_web_view_get_uri(v) : nullptr;
        bool ready = v && !webkit_web_view_is_loading(v) && uri && std::string(uri).rfind("quillnest://app/", 0) == 0;
        // After 300 rounds (about 60 s) it moves on anyway; the next step then sees whatever the
        // window has.
        if (ready || rounds >= 300) {
            next();
            return;
        }
        after(200, [this, label, rounds, next] { when_loaded(label, rounds + 1, next); });
    }

    void check_steps() {
        const std::string asset = env_or("QUILLNEST_SELFTEST_ASSET");
        const std::string outside = env_or("QUILLNEST_SELFTEST_OUTSIDE");
        // The placement check always runs first; in "placement" mode it is the only step.
        step([this](Next next) { settle(std::string(), 0, next); });
        if (env_or("QUILLNEST_SELFTEST_MODE") == "placement") return;
        js("title", "return document.title;");
        js("home_cards", kHomeDrawn +
                             "return [...document.querySelectorAll('[data-testid=\"card-title\"]')]"
                             ".map((e) => e.textContent).join('|');");
        js("prefs", "return JSON.stringify(window.__QUILLNEST_PREFS__);");
        js("command", invoke_js("get_autostart", "{}"));
        js("command_channel", "const r = await fetch('/__ipc/get_autostart', {method: 'POST', headers: "
                              "{'X-Quillnest-Invoke': '1', 'X-Quillnest-Channel': '1'}, body: '{}'});\n"
                              "return r.status + ' ' + r.headers.get('content-type') + ' ' + JSON.stringify(await r.text());");
        js("command_get", "const r = await fetch('/__ipc/get_autostart');\nreturn String(r.status);");
        js("list_unchanged",
           "const ask = (known) => fetch('/__ipc/list_notes', {method: 'POST', headers: {'X-Quillnest-Invoke': "
           "'1', ...(known ? {'X-Quillnest-Known-Version': known} : {})}, body: '{}'});\n"
           "const first = await ask(null);\nconst v = first.headers.get('X-Quillnest-Version');\n"
           "await first.text();\nconst again = await ask(v);\n"
           "return first.status + ' ' + again.status + ' ' + (again.headers.get('X-Quillnest-Version') === v) + "
           "' ' + JSON.stringify(await again.text());");
        js("command_no_header",
           "const r = await fetch('/__ipc/set_autostart', {method: 'POST', body: '{\"enabled\":true}'});\n"
           "return String(r.status);");
        js("command_error", invoke_js("set_autostart", "{}"));
        js("raw_body",
           "const r = await fetch('/__ipc/save_asset_raw', {method: 'POST', headers: {'X-Quillnest-Invoke': '1', "
           "'Content-Type': 'application/octet-stream', 'x-ext': 'txt'}, body: new Uint8Array([104, 105])});\n"
           "return r.status + ' ' + await r.text();");
        // Page code, not a URL: it reads the `asset` argument inside the page, so the path from
        // the environment is never pasted into the script.
        const std::string url = "'/__asset/' + encodeURIComponent(asset)";
        const Args paths = {{"asset", asset}, {"outside", outside}};
        js("asset", "const r = await fetch(" + url + ");\nconst b = await r.arrayBuffer();\n"
                    "return r.status + ' ' + r.headers.get('content-type') + ' ' + b.byteLength;",
           paths);
        js("asset_img", "return await new Promise((resolve) => { const i = new Image(); "
                        "i.onload = () => resolve(i.naturalWidth + 'x' + i.naturalHeight); "
                        "i.onerror = () => resolve('error'); i.src = " + url + "; });",
           paths);
        js("asset_range", "const r = await fetch(" + url + ", {headers: {Range: 'bytes=1-3'}});\n"
                          "const b = new Uint8Array(await r.arrayBuffer());\n"
                          "return r.status + ' ' + r.headers.get('content-range') + ' ' + "
                          "Array.from(b).map(x => x.toString(16).padStart(2, '0')).join('');",
           paths);
        js("asset_outside", "const r = await fetch('/__asset/' + encodeURIComponent(outside));\nreturn String(r.status);",
           paths);
        js("asset_traversal", "const r = await fetch('/__asset/' + encodeURIComponent(asset + '/../../../../../secret.txt'));\n"
                              "return String(r.status);",
           paths);
        // The navigation is set on a timer so the function returns "sent" before the page leaves.
        // The next step then records where the view ended up.
        js("navigate_away", "setTimeout(() => { location.href = 'http://127.0.0.1:9/'; }, 0); return 'sent';");
        step([this](Next next) {
            after(1500, [this, next] {
                const char* uri = webkit_web_view_get_uri(host_.view("main"));
                record("uri_after_navigation", uri ? uri : "");
                next();
            });
        });
        // Asks for two windows at once and returns both statuses, e.g. "200 200".
        js("open_windows", "const s = await Promise.all([1, 2].map(() => fetch('/__ipc/open_new_window', "
                           "{method: 'POST', headers: {'X-Quillnest-Invoke': '1'}, body: '{}'}).then(r => r.status)));\n"
                           "return s.join(' ');");
        step([this](Next next) {
            after(500, [this, next] {
                std::string labels;
                for (const auto& l : host_.window_labels()) labels += (labels.empty() ? "" : " ") + l;
                record("windows", labels);
                // Only the first window other than "main" is recorded and kept in second_ for the
                // steps that follow.
                for (const auto& l : host_.window_labels()) {
                    if (l == "main") continue;
                    GtkWindow* w = host_.window(l);
                    record("new_window_maximized", gtk_window_is_maximized(w) ? "yes" : "no");
                    second_ = l;
                    break;
                }
                next();
            });
        });
        step([this](Next next) { when_loaded(second_, 0, next); });
        step([this](Next next) {
            run_js(host_.view(second_), "return document.title + ' ' + JSON.stringify(window.__QUILLNEST_PREFS__);",
                   [this, next](std::string r) {
                       record("new_window_page", r);
                       next();
                   });
        });
        // The page is replaced with known text before export_pdf is called with a title holding
        // ':' and '?'.
        js("pdf", "document.body.innerHTML = '<h1>Quillnest print check</h1><p>Second line of the page.</p>';\n" +
                      invoke_js("export_pdf", R"({"title":"Selftest: PDF?"})"));
    }

    // The count of calls and the command come from the environment, defaulting to "300" and
    // get_assets_dir. They reach the page as string arguments, which the page code checks before
    // it loops.
    void bench_steps() {
        const std::string asset = env_or("QUILLNEST_BENCH_ASSET");
        const std::string calls = env_or("QUILLNEST_BENCH_CALLS", "300");
        const std::string command = env_or("QUILLNEST_BENCH_COMMAND", "get_assets_dir");
        // When Home has drawn (the time the watcher saw its first card or empty text, on the
        // wall clock) and the size of the view it drew in.
        js("home_drawn_unix_ms", kHomeDrawn + "return String(performance.timeOrigin + drawnAt);");
        // Records the allocated size of the main view in pixels, as "width height".
        step([this](Next next) {
            GtkWidget* view = GTK_WIDGET(host_.view("main"));
            record("view_size", std::to_string(gtk_widget_get_allocated_width(view)) + " " +
                                    std::to_string(gtk_widget_get_allocated_height(view)));
            next();
        });
        js("ipc_ms_per_call",
           "const n = Number(calls);\nif (!Number.isInteger(n) || n < 1) return 'ERROR not a count of calls: ' + calls;\n"
           "const t0 = performance.now();\nfor (let i = 0; i < n; i++) {\n"
           "  const r = await fetch('/__ipc/' + encodeURIComponent(command), {method: 'POST', headers: {'X-Quillnest-Invoke': '1'}, body: '{}'});\n"
           "  if (r.status !== 200) return 'ERROR ' + r.status;\n  await r.arrayBuffer();\n}\n"
           "return String((performance.now() - t0) / n);",
           {{"calls", calls}, {"command", command}});
        // The asset timing runs only when QUILLNEST_BENCH_ASSET is set.
        if (!asset.empty()) {
            js("asset_ms", "const t0 = performance.now();\nconst r = await fetch('/__asset/' + encodeURIComponent(asset));\n"
                           "const b = await r.arrayBuffer();\n"
                           "if (r.status !== 200) return 'ERROR ' + r.status;\n"
                           "return (performance.now() - t0) + ' ' + b.byteLength;",
               {{"asset", asset}});
        }
    }

    SelfTestHost& host_;
    std::string out_;
    bool bench_;
    bool started_ = false;
    bool finished_ = false;
    int code_ = 0;
    // Index of the next step to run in steps_.
    size_t step_ = 0;
    // Label of the first extra window found by the open_windows check.
    std::string second_;
    std::vector<std::function<void(Next)>> steps_;
    // Name and value pairs in the order they were recorded, written out by finish.
    std::vector<std::pair<std::string, std::string>> results_;
};

}  // namespace

// QUILLNEST_SELFTEST wins over QUILLNEST_BENCH; each names the output file. With neither set, no
// hook is made.
std::unique_ptr<SelfTest> SelfTest::from_environment(SelfTestHost& host) {
    std::string test = env_or("QUILLNEST_SELFTEST");
    if (!test.empty()) return std::make_unique<Hook>(host, test, false);
    std::string bench = env_or("QUILLNEST_BENCH");
    if (!bench.empty()) return std::make_unique<Hook>(host, bench, true);
    return nullptr;
}

}  // namespace qn::gtk
