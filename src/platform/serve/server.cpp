// Browser mode's HTTP server (cpp-httplib) over the transport-neutral answers of web_front.
#include "platform/serve/server.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <signal.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <thread>

#include "lib/locations.h"
#include "lib/setup.h"
#include "platform/web_front.h"
#include "util/ids.h"

namespace qn::serve {

namespace {

// Lines of a channel call's answer, produced by the command's thread and written by the
// connection's thread in the same order.
class LineQueue {
public:
    void push(std::string line, bool last = false) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        if (last) done_ = true;
        cv_.notify_all();
    }
    // The next line, or nullopt once the final line has been taken.
    std::optional<std::string> pop() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return !lines_.empty() || done_; });
        if (lines_.empty()) return std::nullopt;
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        return line;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::string> lines_;
    bool done_ = false;
};

class QueueChannel : public Channel {
public:
    explicit QueueChannel(std::shared_ptr<LineQueue> q) : q_(std::move(q)) {}
    void send(const Json& message) override { q_->push(web::channel_message_line(message)); }

private:
    std::shared_ptr<LineQueue> q_;
};

std::string hex_token() {
    unsigned char bytes[32];
    random_bytes(bytes, sizeof bytes);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool same_secret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The value of one cookie in a Cookie header, or "".
std::string cookie_value(const std::string& header, const std::string& name) {
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        std::string part = header.substr(pos, end - pos);
        size_t start = part.find_first_not_of(' ');
        if (start != std::string::npos) part = part.substr(start);
        if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
        pos = end + 1;
    }
    return {};
}

// Writes a reply into the library's response. A text body is moved, never copied (a long
// answer such as the list of every note is several megabytes); embedded files and file
// segments are streamed from where they are.
void write_reply(web::Reply&& r, httplib::Response& res, bool head) {
    res.status = r.status;
    for (const auto& [k, v] : r.headers) res.set_header(k.c_str(), v);
    if (head) {
        res.set_header("Content-Length", std::to_string(r.body_size()));
        res.set_header("Content-Type", r.content_type);
        return;
    }
    if (r.data) {
        const unsigned char* data = r.data;
        size_t size = r.size;
        res.set_content_provider(size, r.content_type,
                                 [data, size](size_t offset, size_t length, httplib::DataSink& sink) {
                                     size_t n = std::min(length, size - offset);
                                     return sink.write(reinterpret_cast<const char*>(data) + offset, n);
                                 });
    } else if (r.is_file()) {
        std::shared_ptr<OpenFile> in = r.file;
        uint64_t base = r.offset;
        res.set_content_provider(
            r.length, r.content_type,
            [in, base](size_t offset, size_t length, httplib::DataSink& sink) {
                static constexpr size_t kChunk = 256 * 1024;
                std::vector<char> buf(std::min(length, kChunk));
                long long got = in->read_at(base + offset, buf.data(), buf.size());
                if (got <= 0) return false;
                return sink.write(buf.data(), static_cast<size_t>(got));
            });
    } else {
        // What set_content does, without copying the text.
        res.body = std::move(r.body);
        res.headers.erase("Content-Type");
        res.set_header("Content-Type", r.content_type);
    }
}

std::map<std::string, std::string> lower_headers(const httplib::Request& req) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : req.headers) out.emplace(web::lower(k), v);
    return out;
}

// The path part of the request target, still percent-encoded.
std::string raw_path(const httplib::Request& req) {
    std::string t = req.target;
    auto q = t.find('?');
    if (q != std::string::npos) t.resize(q);
    return t;
}

}  // namespace

Server::Server(Dispatcher& dispatcher, AssetScope scope)
    : dispatcher_(dispatcher),
      scope_(std::move(scope)),
      http_(std::make_unique<httplib::Server>()),
      token_(hex_token()) {}

Server::~Server() = default;

Result<int> Server::bind(int port) {
    int bound = port == 0 ? http_->bind_to_any_port("127.0.0.1")
                          : (http_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return Error::other("Couldn't listen on 127.0.0.1:" + std::to_string(port) + ".");
    port_ = bound;
    cookie_name_ = "quillnest_" + std::to_string(port_);
    install_routes();
    return port_;
}

std::string Server::address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

void Server::listen() { http_->listen_after_bind(); }

void Server::stop() { http_->stop(); }

void Server::install_routes() {
    using httplib::Server;
    const std::string port = std::to_string(port_);
    const std::string host_a = "127.0.0.1:" + port;
    const std::string host_b = "localhost:" + port;

    auto refuse = [](httplib::Response& res, int status, const std::string& message) {
        write_reply(web::json_reply(status, Json(message)), res, false);
        return Server::HandlerResponse::Handled;
    };

    http_->set_pre_routing_handler([this, host_a, host_b, refuse](const httplib::Request& req,
                                                                  httplib::Response& res) {
        // Answers travel over loopback only, where compressing them costs far more time than
        // it saves (brotli at its default quality takes seconds for a few megabytes). The
        // library compresses whenever the browser offers an encoding, so the offer is dropped.
        // The request object belongs to the server and is not const; only the handler's view is.
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        // A page on another name that resolves here (DNS rebinding) is not the app.
        std::string host = req.get_header_value("Host");
        if (host != host_a && host != host_b) return refuse(res, 403, "Unknown host.");
        if (req.has_header("Origin")) {
            std::string origin = req.get_header_value("Origin");
            if (origin != "http://" + host_a && origin != "http://" + host_b)
                return refuse(res, 403, "Requests from other sites are refused.");
        }
        const std::string path = raw_path(req);
        // The first load carries the token; it becomes a cookie the page's requests carry.
        if (path == "/" && req.has_param("token")) {
            if (!same_secret(req.get_param_value("token"), token_))
                return refuse(res, 403, "This address is not valid. Use the address printed at start.");
            res.status = 303;
            res.set_header("Set-Cookie", cookie_name_ + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
            res.set_header("Location", "/");
            res.set_header("Cache-Control", "no-store");
            res.set_header("Referrer-Policy", "no-referrer");
            return Server::HandlerResponse::Handled;
        }
        if (!same_secret(cookie_value(req.get_header_value("Cookie"), cookie_name_), token_))
            return refuse(res, 403, "This address is not valid. Use the address printed at start.");
        if (path.rfind(web::kIpcPrefix, 0) == 0) {
            if (req.method != "POST") {
                res.set_header("Allow", "POST");
                return refuse(res, 405, "Commands are called with POST.");
            }
            if (req.get_header_value("X-Quillnest-Invoke") != "1")
                return refuse(res, 403, "Commands need the invoke header.");
            if (!web::valid_command_name(path.substr(web::kIpcPrefix.size())))
                return refuse(res, 404, "command " + path.substr(web::kIpcPrefix.size()) + " not found");
            return Server::HandlerResponse::Unhandled;
        }
        if (req.method != "GET" && req.method != "HEAD") {
            res.set_header("Allow", "GET, HEAD");
            return refuse(res, 405, "Method not allowed.");
        }
        return Server::HandlerResponse::Unhandled;
    });

    http_->Post(R"(/__ipc/([a-z0-9_]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string command = req.matches[1];
        auto decoded = web::decode_ipc(command, lower_headers(req), req.body);
        if (auto* reply = std::get_if<web::Reply>(&decoded)) {
            write_reply(std::move(*reply), res, false);
            return;
        }
        web::IpcCall call = std::move(std::get<web::IpcCall>(decoded));
        const CommandSpec* spec = find_command(command);
        bool sync = spec && spec->kind == CommandKind::Sync;

        if (!call.wants_channel) {
            Response answer;
            if (sync) {
                std::lock_guard lock(sync_mutex_);
                answer = dispatcher_.call_for_text(std::move(call.request));
            } else {
                answer = dispatcher_.call_for_text(std::move(call.request));
            }
            write_reply(web::ipc_answer(std::move(answer)), res, false);
            return;
        }

        auto queue = std::make_shared<LineQueue>();
        call.request.channel = std::make_shared<QueueChannel>(queue);
        auto finish = [queue](Response r) { queue->push(web::channel_final_line(r), true); };
        if (sync) {
            std::lock_guard lock(sync_mutex_);
            dispatcher_.dispatch(std::move(call.request), finish);
        } else {
            dispatcher_.dispatch(std::move(call.request), finish);
        }
        res.status = 200;
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_chunked_content_provider(std::string(web::kNdjson),
                                         [queue](size_t, httplib::DataSink& sink) {
                                             auto line = queue->pop();
                                             if (!line) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return sink.write(line->data(), line->size());
                                         });
    });

    auto get = [this](const httplib::Request& req, httplib::Response& res) {
        const std::string path = raw_path(req);
        bool head = req.method == "HEAD";
        if (path.rfind(web::kAssetPrefix, 0) == 0) {
            std::optional<std::string> range;
            if (req.has_header("Range")) range = req.get_header_value("Range");
            // The range is answered here (one range, 416 when unsatisfiable); the library's
            // own range handling must not cut the already cut body a second time.
            const_cast<httplib::Request&>(req).ranges.clear();
            write_reply(web::asset(scope_, req.method, path.substr(web::kAssetPrefix.size()),
                                   range ? std::optional<std::string_view>(*range) : std::nullopt),
                        res, head);
            return;
        }
        auto decoded = percent_decode(path);
        if (!decoded || decoded->find("..") != std::string::npos) {
            write_reply(web::json_reply(404, Json("Not found.")), res, head);
            return;
        }
        const_cast<httplib::Request&>(req).ranges.clear();
        if (*decoded == web::kPrefsScriptPath) {
            write_reply(web::preferences_js(dispatcher_.app().paths.settings_file()), res, head);
            return;
        }
        write_reply(web::front_end("GET", *decoded), res, head);
    };
    http_->Get(".*", get);
}

int run_serve(int argc, char** argv, const Services& services) {
    int port = 0;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long p = std::strtol(argv[++i], &end, 10);
            if (!end || *end || p < 0 || p > 65535) {
                std::cerr << "usage: quillnest serve [--port N]\n";
                return 2;
            }
            port = static_cast<int>(p);
        } else {
            std::cerr << "usage: quillnest serve [--port N]\n";
            return 2;
        }
    }

    // Stop cleanly on SIGINT/SIGTERM: the signals are taken by one thread that stops the server.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // The address must be the first line on stdout: set-up logs to stderr here.
    auto app = setup_logging_to_stderr();
    if (!app) return 1;
    Dispatcher dispatcher(app, services);
    Server server(dispatcher, AssetScope::for_paths(app->paths));
    auto bound = server.bind(port);
    if (!bound) {
        std::cerr << bound.error().message() << '\n';
        return 1;
    }
    std::cout << server.address() << std::endl;

    std::atomic<bool> signalled{false};
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stop_signals, &sig);
        signalled = true;
        server.stop();
    });
    server.listen();
    // listen() also returns on its own failure; wake the waiter so it can be joined.
    if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}

}  // namespace qn::serve
