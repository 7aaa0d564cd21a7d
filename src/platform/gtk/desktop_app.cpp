// The desktop app on GTK 3 and WebKitGTK 4.1.
#include "platform/gtk/desktop_app.h"

#include "commands/updater.h"

#include <gio/gunixinputstream.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <fcntl.h>

#include <condition_variable>
#include <future>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "commands/dispatcher.h"
#include "lib/asset_scope.h"
#include "lib/locations.h"
#include "lib/preferences.h"
#include "lib/setup.h"
#include "platform/embedded_web.h"
#include "platform/gtk/scheme_streams.h"
#include "platform/gtk/selftest.h"
#include "platform/launcher.h"
#include "platform/placement.h"
#include "platform/web_front.h"
#include "platform/windows.h"
#include "util/ids.h"

namespace qn::gtk {

namespace fs = std::filesystem;

namespace {

constexpr const char* kScheme = "quillnest";
// Every page URI starts with this; raw_path cuts one character less than its length so the path
// keeps its leading slash.
constexpr std::string_view kOriginSlash = "quillnest://app/";
constexpr const char* kStartPage = "quillnest://app/index.html";

// Runs `fn` on the GTK main loop (at once when called there). Any thread.
void on_main(std::function<void()> fn) {
    // The function goes on the heap because it must outlive this call; the second lambda deletes
    // it once it has run, or when the source is dropped without running.
    auto* job = new std::function<void()>(std::move(fn));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            (*static_cast<std::function<void()>*>(p))();
            // Removing the source makes the job run once.
            return G_SOURCE_REMOVE;
        },
        job, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

// The write end of a channel call's answer: lines are queued by the command and written
// to a pipe by a thread of its own, so a slow reader never blocks the main loop. The thread
// ends (and closes the pipe) after the final line.
class PipeWriter {
public:
    // The state is shared with the detached thread, so it stays alive after the PipeWriter itself
    // is gone, until the thread ends.
    explicit PipeWriter(int fd) : state_(std::make_shared<State>()) {
        state_->fd = fd;
        // Detached: nothing joins the thread; it ends only after a line pushed with last set has
        // drained the queue.
        std::thread([s = state_] { run(*s); }).detach();
    }
    void push(std::string line, bool last) {
        std::lock_guard lock(state_->mutex);
        state_->lines.push_back(std::move(line));
        if (last) state_->done = true;
        state_->cv.notify_one();
    }

private:
    struct State {
        int fd = -1;
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::string> lines;
        bool done = false;
    };
    static void run(State& s) {
        bool failed = false;
        while (true) {
            std::unique_lock lock(s.mutex);
            // Wakes for a queued line or for the end mark; because the loop breaks only on an
            // empty queue, lines queued before the final one are still taken in order.
            s.cv.wait(lock, [&] { return !s.lines.empty() || s.done; });
            if (s.lines.empty()) break;
            std::string line = std::move(s.lines.front());
            s.lines.pop_front();
            // Unlocked before writing, so a command pushing lines is never held up by a slow pipe.
            lock.unlock();
            const char* p = line.data();
            size_t left = line.size();
            while (!failed && left > 0) {
                // A write may take only part of the line; the loop moves past what was written and
                // tries again with the rest.
                ssize_t n = ::write(s.fd, p, left);
                // A write cut short by a signal is retried rather than taken as a failure.
                if (n < 0 && errno == EINTR) continue;
                // After a failure the remaining lines are still taken from the queue but not
                // written, so the thread still reaches the end mark and closes the pipe.
                if (n <= 0) {
                    failed = true;  // the page went away: the rest is dropped
                } else {
                    p += n;
                    left -= static_cast<size_t>(n);
                }
            }
        }
        ::close(s.fd);
    }
    std::shared_ptr<State> state_;
};

class PipeChannel : public Channel {
public:
    explicit PipeChannel(std::shared_ptr<PipeWriter> w) : w_(std::move(w)) {}
    // Every message goes out as one non-final line; the final line comes from the dispatch
    // callback.
    void send(const Json& message) override { w_->push(web::channel_message_line(message), false); }

private:
    std::shared_ptr<PipeWriter> w_;
};

struct Window {
    std::string label;
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    // Set only for the main window, from the saved settings, and used once on the first map.
    bool maximise_after_map = false;
};

// Owns every window and serves the quillnest scheme for all of them; worker threads reach it
// through WindowHost, which hands the real work to the main loop.
class Desktop : public WindowHost, public SelfTestHost {
public:
    explicit Desktop(const Services& services) : services_(services) {
        // The Desktop's own copy of the services points at it as the window host, and the
        // Dispatcher built later from this copy sees it.
        services_.windows = this;
    }

    // `setup` delivers the result of set-up steps 1–8, which run while GTK and WebKit start
    // (they touch only files and the index). The main window's web view is made and starts
    // loading meanwhile, so that WebKit's own processes start beside the set-up; no request
    // of the page is answered, and the window is not shown, before the set-up has ended
    // (requests wait for the main loop, which runs only then).
    int run(const DataPaths& paths, std::future<Result<std::shared_ptr<AppState>>> setup) {
        // With SIGPIPE ignored, a write to a pipe whose page has gone fails with an error in
        // PipeWriter instead of ending the process.
        signal(SIGPIPE, SIG_IGN);
        // Registered before the first view is made, since create_window starts loading a quillnest
        // URI at once.
        register_scheme();

        paths_ = paths;
        // Made without the preferences script because the set-up may still change the settings;
        // the script is added below, after the set-up has ended.
        Window* main = create_window("main", false);  // step 9
        if (!main) {
            std::cerr << "Start-up failed: the main window could not be created\n";
            return 1;
        }
        // Blocks until the set-up thread is done; the main loop has not run yet, so the page's
        // requests wait meanwhile.
        auto app = setup.get();
        if (!app) {
            std::cerr << "Start-up failed: " << app.error().message() << '\n';
            return 1;
        }
        scope_ = std::make_unique<AssetScope>(AssetScope::for_paths(paths_));
        // The saved preferences as they are after the set-up (which may carry settings over),
        // before the page's first document exists.
        add_preferences_script(main->view);
        bool maximise = read_startup_window(paths_.settings_file());  // step 10
        dispatcher_ = std::make_unique<Dispatcher>(*app, services_);   // step 11
        // Installing an update refuses while further windows are open; sync commands run on
        // this thread, so the window map can be read directly.
        commands::set_window_counter([this] { return windows_.size(); });
        // Null unless the environment asks for a self test; the loop and exit code then follow the
        // test.
        selftest_ = SelfTest::from_environment(*this);
        main->maximise_after_map = maximise;                           // step 12
        // Placed once before showing, with no frame known; mapped places it again once the frame
        // is known.
        place(*main);
        gtk_widget_show_all(GTK_WIDGET(main->window));
        // Returns after gtk_main_quit, which destroyed calls when the last window has closed.
        gtk_main();
        dispatcher_.reset();
        // The self test's exit code when one ran, otherwise 0.
        return selftest_ ? selftest_->exit_code() : 0;
    }

    // ---- WindowHost (worker threads) ----

    Result<std::string> open_window() override {
        // The promise is shared with the job, so it lives until the main loop sets it even when
        // this call has already timed out.
        auto done = std::make_shared<std::promise<Result<std::string>>>();
        auto future = done->get_future();
        on_main([this, done] {
            // The label is "win-" plus the UUID's hex digits with the dashes removed.
            std::string label = "win-" + hex_uuid();
            Window* w = create_window(label);
            if (!w) {
                done->set_value(Error::other("the window could not be created"));
                return;
            }
            place(*w);
            gtk_widget_show_all(GTK_WIDGET(w->window));
            gtk_window_present(w->window);
            done->set_value(label);
        });
        // A worker waits up to 60 seconds; past that it gets an error, though the job may still
        // make the window later.
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            return Error::other("the window system did not answer");
        return future.get();
    }

    Status print_to_pdf(const std::string& label, const fs::path& path,
                        std::chrono::milliseconds limit) override {
        struct State {
            std::mutex m;
            std::condition_variable cv;
            bool done = false;
            std::string error;  // empty on success
        };
        auto state = std::make_shared<State>();
        // Only the first result counts; a later call finds done set and returns.
        auto finish = [state](std::string error) {
            std::lock_guard lock(state->m);
            if (state->done) return;
            state->done = true;
            state->error = std::move(error);
            state->cv.notify_all();
        };
        // The print starts on the main loop; its result comes back through finish from the print
        // operation's finished signal.
        on_main([this, label, path, finish] { start_print(label, path, finish); });
        std::unique_lock lock(state->m);
        // On a time-out the print keeps running; its late result lands in the state the shared_ptr
        // keeps alive, and no one reads it.
        if (!state->cv.wait_for(lock, limit, [&] { return state->done; }))
            return Error::other("PDF export timed out.");
        // An empty error text means success.
        if (!state->error.empty()) return Error::other(state->error);
        return {};
    }

    // ---- SelfTestHost (main thread) ----
    std::vector<std::string> window_labels() override {
        std::vector<std::string> out;
        // Labels come out in the map's order, that is sorted.
        for (auto& [label, w] : windows_) out.push_back(label);
        return out;
    }
    WebKitWebView* view(const std::string& label) override {
        Window* w = find(label);
        return w ? w->view : nullptr;
    }
    GtkWindow* window(const std::string& label) override {
        Window* w = find(label);
        return w ? w->window : nullptr;
    }

    Window* find(const std::string& label) {
        auto it = windows_.find(label);
        // Null for an unknown label; a Window pointer stays valid until its window is destroyed,
        // since the map holds it by unique_ptr.
        return it == windows_.end() ? nullptr : it->second.get();
    }

private:
    static std::string hex_uuid() {
        std::string id = new_uuid_v4();
        std::string out;
        for (char c : id)
            if (c != '-') out += c;
        return out;
    }

    // ---- the scheme ----

    void register_scheme() {
        // The default context is the one create_window gives every view, so the scheme serves all
        // windows.
        WebKitWebContext* ctx = webkit_web_context_get_default();
        webkit_web_context_register_uri_scheme(
            ctx, kScheme,
            [](WebKitURISchemeRequest* request, gpointer self) {
                // The Desktop lives for the whole main loop, so the raw pointer passed as data
                // stays valid while requests arrive.
                static_cast<Desktop*>(self)->handle(request);
            },
            this, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
        // Secure and CORS-enabled, so the page counts as a secure context and its fetch calls to
        // its own scheme are allowed.
        webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    }

    // Names are lower-cased, so lookups such as "range" match whatever case the page sent; a
    // repeated header keeps its last value.
    static std::map<std::string, std::string> request_headers(WebKitURISchemeRequest* request) {
        std::map<std::string, std::string> out;
        SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
        if (!headers) return out;
        soup_message_headers_foreach(
            headers,
            [](const char* name, const char* value, gpointer data) {
                (*static_cast<std::map<std::string, std::string>*>(data))[web::lower(name)] = value;
            },
            &out);
        return out;
    }

    static std::string request_body(WebKitURISchemeRequest* request) {
        std::string body;
        GInputStream* in = webkit_uri_scheme_request_get_http_body(request);
        if (!in) return body;
        // The body of a fetch is already in memory on this side; read it whole.
        char buf[64 * 1024];
        while (true) {
            // Reads until end of stream (0) or an error (-1); either ends the loop with what was
            // read so far.
            gssize n = g_input_stream_read(in, buf, sizeof buf, nullptr, nullptr);
            if (n <= 0) break;
            body.append(buf, static_cast<size_t>(n));
        }
        return body;
    }

    static void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length,
                       int status, const std::string& content_type,
                       const std::vector<std::pair<std::string, std::string>>& headers) {
        // A length of -1 means unknown, as for the streamed channel answer.
        WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
        webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
        if (!content_type.empty()) webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
        SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [k, v] : headers) soup_message_headers_append(h, k.c_str(), v.c_str());
        // Replace overrides any Content-Type among the extra headers, so the header and the
        // response's own content type agree.
        if (!content_type.empty()) soup_message_headers_replace(h, "Content-Type", content_type.c_str());
        webkit_uri_scheme_response_set_http_headers(response, h);
        webkit_uri_scheme_request_finish_with_response(request, response);
        // The request holds the response from here, so this reference is dropped.
        g_object_unref(response);
    }

    // Finishes a request with a reply, its body handed to WebKit without copying it: a
    // text answer is moved into the stream, embedded files are used in place, and a file
    // segment is read from the file that was checked (never opened again by name).
    static void finish(WebKitURISchemeRequest* request, web::Reply&& r) {
        GInputStream* stream = nullptr;
        // The length is taken before the text body is moved into its stream.
        gint64 length = static_cast<gint64>(r.body_size());
        if (r.data) {
            stream = static_stream(r.data, r.size);
        } else if (r.is_file()) {
            stream = file_segment_stream(r.file, r.offset, r.length);
        } else {
            stream = text_stream(std::move(r.body));
        }
        finish(request, stream, length, r.status, r.content_type, r.headers);
        // The response holds its own reference to the stream.
        g_object_unref(stream);
    }

    // The path of a request URI, still percent-encoded; empty for another origin.
    static std::string raw_path(const char* uri) {
        std::string u = uri ? uri : "";
        if (u.rfind(kOriginSlash, 0) != 0) return {};
        std::string path = u.substr(kOriginSlash.size() - 1);
        auto cut = path.find_first_of("?#");
        if (cut != std::string::npos) path.resize(cut);
        return path;
    }

    std::string label_of(WebKitWebView* view) {
        // A linear scan; empty for a view that belongs to no window.
        for (auto& [label, w] : windows_)
            if (w->view == view) return label;
        return {};
    }

    void handle(WebKitURISchemeRequest* request) {
        std::string path = raw_path(webkit_uri_scheme_request_get_uri(request));
        const char* m = webkit_uri_scheme_request_get_http_method(request);
        std::string method = m ? m : "GET";
        // An empty path means another origin or no URI, answered 404.
        if (path.empty()) {
            finish(request, web::json_reply(404, Json("Not found.")));
            return;
        }
        if (!dispatcher_ || !scope_) {  // never: requests are served once the set-up has ended
            finish(request, web::json_reply(503, Json("The app is still starting.")));
            return;
        }
        // The command and asset prefixes are matched on the raw path and the rest is handed on
        // still percent-encoded; only front-end paths are decoded here.
        if (path.rfind(web::kIpcPrefix, 0) == 0) {
            handle_ipc(request, method, path.substr(web::kIpcPrefix.size()));
            return;
        }
        if (path.rfind(web::kAssetPrefix, 0) == 0) {
            auto headers = request_headers(request);
            auto range = headers.find("range");
            std::optional<std::string_view> range_value;
            if (range != headers.end()) range_value = range->second;
            finish(request, web::asset(*scope_, method, path.substr(web::kAssetPrefix.size()), range_value));
            return;
        }
        auto decoded = percent_decode(path);
        // The check runs after decoding, so "%2e%2e" is refused as well; a name holding two dots
        // in a row is refused too.
        if (!decoded || decoded->find("..") != std::string::npos) {
            finish(request, web::json_reply(404, Json("Not found.")));
            return;
        }
        if (*decoded == web::kPrefsScriptPath) {
            // The script is built from the settings file on each request.
            finish(request, web::preferences_js(paths_.settings_file()));
            return;
        }
        finish(request, web::front_end(method, *decoded));
    }

    void handle_ipc(WebKitURISchemeRequest* request, const std::string& method, const std::string& command) {
        if (method != "POST") {
            web::Reply r = web::json_reply(405, Json("Commands are called with POST."));
            // The 405 answer names the one method allowed.
            r.headers.emplace_back("Allow", "POST");
            finish(request, std::move(r));
            return;
        }
        auto headers = request_headers(request);
        auto invoke = headers.find(std::string(web::kInvokeHeader));
        // The invoke header must be present and exactly "1"; anything else is 403.
        if (invoke == headers.end() || invoke->second != "1") {
            finish(request, web::json_reply(403, Json("Commands need the invoke header.")));
            return;
        }
        if (!web::valid_command_name(command)) {
            finish(request, web::json_reply(404, Json("command " + command + " not found")));
            return;
        }
        // Yields either a ready reply, which is an error answer, or a decoded call.
        auto decoded = web::decode_ipc(command, headers, request_body(request));
        if (auto* reply = std::get_if<web::Reply>(&decoded)) {
            finish(request, std::move(*reply));
            return;
        }
        web::IpcCall call = std::move(std::get<web::IpcCall>(decoded));
        // Empty when the view is not one of the windows.
        call.request.window = label_of(webkit_uri_scheme_request_get_web_view(request));

        // A channel call is answered at once with a 200 whose body streams, of unknown length,
        // from the read end of a pipe; the command's messages and then its final line are written
        // to the other end.
        if (call.wants_channel) {
            int fds[2];
            // O_CLOEXEC keeps the pipe's ends out of any program started meanwhile, which would
            // otherwise hold the write end open.
            if (pipe2(fds, O_CLOEXEC) != 0) {
                finish(request, web::json_reply(500, Json("The command could not be started.")));
                return;
            }
            // TRUE hands fds[0] to the stream, which closes it.
            GInputStream* stream = g_unix_input_stream_new(fds[0], TRUE);
            finish(request, stream, -1, 200, std::string(web::kNdjson),
                   {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
            g_object_unref(stream);
            auto writer = std::make_shared<PipeWriter>(fds[1]);
            call.request.channel = std::make_shared<PipeChannel>(writer);
            // The final line marks the end, so the writer thread closes the pipe after it and the
            // page's stream ends.
            dispatcher_->dispatch(std::move(call.request), [writer](Response r) {
                writer->push(web::channel_final_line(r), true);
            });
            return;
        }

        // The reference keeps the request alive until the answer is finished; the callback may run
        // on a worker, so finishing is moved to the main loop and the reference is dropped there.
        g_object_ref(request);
        // Sync commands answer before dispatch returns (here, on the main loop); async ones
        // answer on a worker, and the reply is finished back on the main loop.
        dispatcher_->dispatch(std::move(call.request), [request](Response r) {
            on_main([request, r = std::move(r)]() mutable {
                finish(request, web::ipc_answer(std::move(r)));
                g_object_unref(request);
            });
        });
    }

    // ---- windows ----

    // Injects the saved preferences at the start of every document of a view's page.
    void add_preferences_script(WebKitWebView* view) {
        WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
        std::string script = preferences_script(paths_.settings_file());
        // Top frame only, at document start, so the preferences exist before any script of the
        // page runs; the text is fixed now and every later document of the view gets the same
        // text.
        WebKitUserScript* user_script = webkit_user_script_new(
            script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, user_script);
        // The content manager holds its own reference to the script.
        webkit_user_script_unref(user_script);
    }

    // A window with its view loading the app. `with_preferences` false leaves the
    // preferences script to the caller, who adds it before the main loop runs again.
    Window* create_window(const std::string& label, bool with_preferences = true) {
        // Each view has its own content manager, so a script added to one window reaches no other;
        // the shared default context carries the scheme.
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                                  "web-context", webkit_web_context_get_default(), nullptr));
        // The view holds the manager from here.
        g_object_unref(content);
        if (!view) return nullptr;
        if (with_preferences) add_preferences_script(WEBKIT_WEB_VIEW(view));
        WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
        // Developer tools are on whenever QUILLNEST_DEVTOOLS is set, whatever its value.
        webkit_settings_set_enable_developer_extras(settings, g_getenv("QUILLNEST_DEVTOOLS") != nullptr);
        webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);

        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        if (!window) return nullptr;
        gtk_window_set_title(GTK_WINDOW(window), "Quillnest");
        gtk_window_set_icon_name(GTK_WINDOW(window), "quillnest");
        // The default size and minimum only apply until place moves and resizes the window.
        gtk_window_set_default_size(GTK_WINDOW(window), 1000, 700);
        GdkGeometry hints{};
        hints.min_width = 640;
        hints.min_height = 480;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
        gtk_container_add(GTK_CONTAINER(window), view);

        auto w = std::make_unique<Window>();
        w->label = label;
        w->window = GTK_WINDOW(window);
        w->view = WEBKIT_WEB_VIEW(view);
        Window* raw = w.get();
        // Keyed by label; the unique_ptr keeps the Window's address fixed while the map changes.
        windows_[label] = std::move(w);

        g_signal_connect(view, "decide-policy", G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* d,
                                                               WebKitPolicyDecisionType type, gpointer self) {
                             return static_cast<Desktop*>(self)->decide(d, type);
                         }),
                         this);
        // No new view is ever made for window.open or a target=_blank link; decide also ignores
        // such new-window actions.
        g_signal_connect(view, "create", G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) {
                             return static_cast<GtkWidget*>(nullptr);
                         }),
                         nullptr);
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent e, gpointer self) {
                             if (e == WEBKIT_LOAD_FINISHED) static_cast<Desktop*>(self)->loaded(v);
                         }),
                         this);
        g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget* win, GdkEvent*, gpointer self) {
                             static_cast<Desktop*>(self)->mapped(GTK_WINDOW(win));
                             // FALSE lets other handlers of the map event run too.
                             return FALSE;
                         }),
                         this);
        g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* win, gpointer self) {
                             static_cast<Desktop*>(self)->destroyed(GTK_WINDOW(win));
                         }),
                         this);
        // Loading starts now, but scheme requests are answered only once the main loop runs.
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), kStartPage);
        return raw;
    }

    Window* by_window(GtkWindow* window) {
        for (auto& [label, w] : windows_)
            if (w->window == window) return w.get();
        return nullptr;
    }

    void mapped(GtkWindow* window) {
        Window* w = by_window(window);
        if (!w) return;
        // Once more now that the window is shown and its frame is known.
        place(*w);
        // The flag is cleared so a later map does not maximise again.
        if (w->maximise_after_map) gtk_window_maximize(w->window);
        w->maximise_after_map = false;
        // A window opened later is raised when mapped; the main window is not.
        if (w->label != "main") gtk_window_present(w->window);
    }

    void destroyed(GtkWindow* window) {
        for (auto it = windows_.begin(); it != windows_.end(); ++it) {
            if (it->second->window == window) {
                // Only the record goes; GTK is already destroying the widgets.
                windows_.erase(it);
                break;
            }
        }
        // Closing the last window ends gtk_main, and run returns.
        if (windows_.empty()) gtk_main_quit();
    }

    void loaded(WebKitWebView* view) {
        if (selftest_) selftest_->page_loaded(label_of(view));
    }

    gboolean decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
        // Other decisions, such as responses, are left to WebKit by returning FALSE.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* u = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string uri = u ? u : "";
        bool same_origin = uri.rfind(kOriginSlash, 0) == 0 || uri == "about:blank" || uri == "about:srcdoc" ||
                           (uri.rfind("blob:", 0) == 0 && uri.compare(5, kOriginSlash.size(), kOriginSlash) == 0);
        // Only navigations are allowed; a new-window action is ignored even for the app's own
        // origin.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && same_origin) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        // The window never leaves the app's origin. A web or mail link the user clicked
        // opens in the system's default handler instead.
        std::string lower = web::lower(uri);
        bool external = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
                        lower.rfind("mailto:", 0) == 0;
        // An external URI opens only on a link the user clicked, so a scripted redirect to http is
        // just dropped; open_uri's error is ignored.
        if (external && webkit_navigation_action_is_user_gesture(action) &&
            webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
            services_.launcher) {
            (void)services_.launcher->open_uri(uri);
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

public:
    // The half-screen placement (before and after showing). Main thread.
    void place(Window& w) {
        GtkWidget* widget = GTK_WIDGET(w.window);
        // Realizing makes the GDK window exist, so the monitor can be found even before the window
        // is shown.
        gtk_widget_realize(widget);
        GdkWindow* gdk = gtk_widget_get_window(widget);
        GdkDisplay* display = gtk_widget_get_display(widget);
        // The window's own monitor, else the primary, else the first; with none, the window stays
        // where it is.
        GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
        if (!monitor) monitor = gdk_display_get_primary_monitor(display);
        if (!monitor) monitor = gdk_display_get_monitor(display, 0);
        if (!monitor) return;
        GdkRectangle area;
        // The work area leaves out the panels the desktop keeps.
        gdk_monitor_get_workarea(monitor, &area);
        Rect target = half_screen_target({area.x, area.y, area.width, area.height});
        Borders borders;
        // Before the first map the borders stay zero, so the target is taken as the content area;
        // mapped corrects this with the real frame.
        if (gdk && gtk_widget_get_mapped(widget)) {
            // The frame the window manager draws around the content, when it is known.
            GdkRectangle frame;
            gdk_window_get_frame_extents(gdk, &frame);
            int ox = 0, oy = 0;
            gdk_window_get_origin(gdk, &ox, &oy);
            int cw = gdk_window_get_width(gdk), ch = gdk_window_get_height(gdk);
            // Example: frame x 100, width 820; content origin 110, width 800. Left is 110 - 100 =
            // 10 and right is 100 + 820 - 910 = 10; max keeps a negative result at 0.
            borders.left = std::max(0, ox - frame.x);
            borders.top = std::max(0, oy - frame.y);
            borders.right = std::max(0, frame.x + frame.width - (ox + cw));
            borders.bottom = std::max(0, frame.y + frame.height - (oy + ch));
        }
        Rect content = content_rect_for(target, borders);
        gtk_window_move(w.window, content.x, content.y);
        gtk_window_resize(w.window, content.width, content.height);
    }

private:
    void start_print(const std::string& label, const fs::path& path, std::function<void(std::string)> done) {
        Window* w = find(label);
        if (!w) {
            done("the window is gone");
            return;
        }
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
        if (!uri) {
            done(error ? error->message : "the file name is not valid");
            if (error) g_error_free(error);
            return;
        }
        WebKitPrintOperation* op = webkit_print_operation_new(w->view);
        GtkPrintSettings* settings = gtk_print_settings_new();
        // The "Print to File" printer with the pdf format and the output URI, so printing writes
        // the file without a dialog.
        gtk_print_settings_set_printer(settings, "Print to File");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        g_free(uri);
        webkit_print_operation_set_print_settings(op, settings);
        g_object_unref(settings);
        GtkPageSetup* page = gtk_page_setup_new();
        // Half-inch margins on each side.
        gtk_page_setup_set_top_margin(page, 0.5, GTK_UNIT_INCH);
        gtk_page_setup_set_bottom_margin(page, 0.5, GTK_UNIT_INCH);
        gtk_page_setup_set_left_margin(page, 0.5, GTK_UNIT_INCH);
        gtk_page_setup_set_right_margin(page, 0.5, GTK_UNIT_INCH);
        webkit_print_operation_set_page_setup(op, page);
        g_object_unref(page);

        // No background graphics in the PDF; the view's own setting comes back afterwards.
        WebKitSettings* view_settings = webkit_web_view_get_settings(w->view);
        struct Job {
            std::function<void(std::string)> done;
            std::string error;
            fs::path path;
            WebKitSettings* settings;
            gboolean backgrounds;
        };
        // The job holds the result callback, the file to check, and an extra reference to the
        // view's settings with their old background flag; the finished handler frees it all.
        auto* job = new Job{std::move(done), {}, path, WEBKIT_SETTINGS(g_object_ref(view_settings)),
                            webkit_settings_get_print_backgrounds(view_settings)};
        webkit_settings_set_print_backgrounds(view_settings, FALSE);
        g_signal_connect(op, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* e, gpointer data) {
                             auto* j = static_cast<Job*>(data);
                             // The message is kept for the finished handler, which reports it.
                             j->error = e && e->message ? e->message : "the print failed";
                         }),
                         job);
        g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer data) {
                             auto* j = static_cast<Job*>(data);
                             webkit_settings_set_print_backgrounds(j->settings, j->backgrounds);
                             g_object_unref(j->settings);
                             std::error_code ec;
                             // Without a failure signal, a missing or empty file still counts as a
                             // failure; an error while checking makes exists false, giving the
                             // same message.
                             if (j->error.empty() && (!fs::exists(j->path, ec) || fs::file_size(j->path, ec) == 0))
                                 j->error = "WebKit couldn't write the PDF file.";
                             // The callback is print_to_pdf's finish, which keeps only the first
                             // result.
                             j->done(j->error);
                             delete j;
                             // Drops the reference made by webkit_print_operation_new, which kept
                             // the operation alive until here.
                             g_object_unref(o);
                         }),
                         job);
        webkit_print_operation_print(op);
    }

    // A copy whose window host is this Desktop; see the constructor.
    Services services_;
    DataPaths paths_;
    std::unique_ptr<AssetScope> scope_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::map<std::string, std::unique_ptr<Window>> windows_;
    std::unique_ptr<SelfTest> selftest_;
};

// What the context thread builds: the embedded front end must be there.
struct ContextJob {
    // Counts the embedded files; failed is set when index.html cannot be found or anything throws.
    size_t embedded = 0;
    bool failed = false;
};

}  // namespace

int run_desktop(const Services& services) {
    // The application context is built on a thread with an 8 MiB stack.
    ContextJob job;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_t thread;
    // If setting the stack size or starting the thread fails, the program stops with 1.
    if (pthread_attr_setstacksize(&attr, 8 * 1024 * 1024) != 0 ||
        pthread_create(
            &thread, &attr,
            [](void* p) -> void* {
                auto* j = static_cast<ContextJob*>(p);
                // Exceptions are caught inside, because one leaving the thread's C entry function
                // would end the program.
                try {
                    j->embedded = embedded_files().size();
                    // The first lookup also reads the QUILLNEST_WEB_ROOT folder, if one is set, so
                    // index.html is looked for in whichever list will be served.
                    if (!find_embedded_file("index.html")) j->failed = true;
                } catch (...) {
                    j->failed = true;
                }
                return nullptr;
            },
            &job) != 0) {
        pthread_attr_destroy(&attr);
        std::cerr << "unable to create thread with 8MiB stack\n";
        return 1;
    }
    pthread_attr_destroy(&attr);
    // The job lives on this stack, so it is read only after the thread has ended.
    pthread_join(thread, nullptr);
    if (job.failed) {
        std::cerr << "The application context failed during creation.\n";
        // 101 keeps this failure apart from the other start-up failures, which return 1.
        return 101;
    }

    g_set_prgname("quillnest");
    g_set_application_name("Quillnest");
    auto paths = resolve_data_paths();
    if (!paths) {
        std::cerr << "Start-up failed: " << paths.error().message() << '\n';
        return 1;
    }
    // The set-up runs on its own thread with a copy of the paths while GTK starts; if start-up
    // stops early, the future's destructor waits for the set-up to end before returning.
    auto setup = std::async(std::launch::async, [p = *paths] {
        SetupLog log{std::cout, std::cerr};
        return run_setup(p, log);
    });
    // gtk_init_check returns false when there is no display rather than ending the process.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "Couldn't open the display.\n";
        return 1;
    }
    gtk_window_set_default_icon_name("quillnest");
    Desktop desktop(services);
    // The Desktop lives on this stack for the whole main loop; the scheme handler and signal
    // handlers hold its address.
    return desktop.run(*paths, std::move(setup));
}

}  // namespace qn::gtk
