// Browser mode: `quillnest serve [--port N]`. After the usual set-up, an HTTP server on
// 127.0.0.1 serves the embedded front end, the command endpoint and the asset path to a
// browser. Guards: a per-run random token (given once in the printed address, then kept in
// an HttpOnly SameSite=Strict cookie), a checked Host header (127.0.0.1:PORT or
// localhost:PORT), a same-origin Origin when one is sent, and commands only by POST with
// `X-Quillnest-Invoke: 1`.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "commands/dispatcher.h"
#include "lib/asset_scope.h"

namespace httplib {
class Server;
}

namespace qn::serve {

class Server {
public:
    // `dispatcher` answers the commands; the token is made here. Binds nothing yet.
    Server(Dispatcher& dispatcher, AssetScope scope);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port). Returns the bound port or an error.
    Result<int> bind(int port);
    // The address with the token, "http://127.0.0.1:PORT/?token=TOKEN".
    std::string address() const;
    // Serves until stop() is called. Blocks the calling thread.
    void listen();
    // Stops listen(). Any thread.
    void stop();

    const std::string& token() const { return token_; }

private:
    void install_routes();
    Dispatcher& dispatcher_;
    AssetScope scope_;
    std::unique_ptr<httplib::Server> http_;
    std::string token_;
    std::string cookie_name_;
    int port_ = 0;
    std::mutex sync_mutex_;  // synchronous commands run one after another
};

// The entry point of `quillnest serve`: arguments after "serve". `services` are the
// platform services available without a window (the launcher).
int run_serve(int argc, char** argv, const Services& services);

}  // namespace qn::serve
