// A small HTTPS server on 127.0.0.1 for tests and benchmarks: a self-signed certificate
// made on the spot (OpenSSL) for the given host names, one thread per connection, one
// request per connection. The handler writes the reply itself, so it can send a body
// that breaks off or hold a reply back. The server stops when destroyed, or by itself
// after ten minutes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qn::test {

// The constructor creates the certificate and TLS context, binds a kernel-chosen loopback port and
// starts the accept thread. Each accepted socket gets its own thread running serve, which does the
// handshake, parses the request head and hands a Conn to the handler. The destructor sets stop_,
// joins the accept thread and then joins every connection thread, so the handler may block until
// the client's socket times out.
class TlsTestServer {
  public:
    // Only the request head is parsed; any body the client sends is never passed on.
    struct Request {
        std::string path;                            // without the query
        std::string query;                           // after "?", as sent
        std::map<std::string, std::string> headers;  // names in lower case
    };

    // A Conn wraps the SSL of one connection without owning it. serve frees the SSL after the
    // handler returns, so a Conn must not outlive the handler call.
    class Conn {
      public:
        explicit Conn(SSL* ssl) : ssl_(ssl) {}
        // Writes bytes; false once the client has gone.
        bool write(const char* data, size_t n) {
            // Each SSL_write gets at most 64 KiB (1 << 16) because it takes an int length. The
            // loop advances by what was actually written, so a 200,000-byte body goes out in at
            // least four calls.
            while (n > 0) {
                int chunk = static_cast<int>(std::min<size_t>(n, 1 << 16));
                int w = SSL_write(ssl_, data, chunk);
                // Because SIGPIPE is ignored in the constructor, writing to a client that has hung
                // up returns w <= 0 here instead of killing the test process.
                if (w <= 0) return false;
                data += w;
                n -= static_cast<size_t>(w);
            }
            return true;
        }
        bool write(const std::string& s) { return write(s.data(), s.size()); }
        // A whole reply with Content-Length.
        bool respond(int status, const std::string& body,
                     const std::string& content_type = "application/json") {
            // The short-circuit keeps the body from being written after a failed head.
            return write(head(status, body.size(), content_type)) && write(body);
        }
        // Passing nullopt as length leaves out Content-Length, so with Connection: close the body
        // ends only when the connection ends. The reason phrase is always X. For example,
        // head(204, 0, "text/plain") ends with "Content-Length: 0\r\n\r\n".
        static std::string head(int status, std::optional<size_t> length,
                                const std::string& content_type = "application/octet-stream") {
            std::string h = "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n";
            h += "Content-Type: " + content_type + "\r\n";
            if (length) h += "Content-Length: " + std::to_string(*length) + "\r\n";
            return h + "\r\n";
        }
        // Ends the connection without a TLS close (a reply that breaks off).
        void abort() { aborted_ = true; }
        // serve reads this after the handler returns to decide whether to send a TLS close.
        bool aborted() const { return aborted_; }

      private:
        SSL* ssl_;
        bool aborted_ = false;
    };

    using Handler = std::function<void(const Request&, Conn&)>;

    // The certificate is written into dir before the socket opens, so ca_file() is usable as soon
    // as construction finishes.
    TlsTestServer(const std::filesystem::path& dir, const std::vector<std::string>& hosts,
                  Handler handler)
        : handler_(std::move(handler)) {
        // SIGPIPE is ignored for the whole process, not only for this server.
        signal(SIGPIPE, SIG_IGN);
        make_certificate(dir, hosts);
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname then reads back into port_.
        addr.sin_port = 0;
        if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_fd_, 64) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        socklen_t len = sizeof addr;
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread starts last, so accept_loop sees listen_fd_ and ctx_ already set.
        accept_thread_ = std::thread([this] { accept_loop(); });
    }

    // Once the accept thread is joined, nothing adds to threads_, so the swap under the lock takes
    // the complete list.
    ~TlsTestServer() {
        stop_ = true;
        if (accept_thread_.joinable()) accept_thread_.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
        ::close(listen_fd_);
        // The context is freed only after every connection thread has finished, since each SSL was
        // created from it.
        SSL_CTX_free(ctx_);
    }

    int port() const { return port_; }
    const std::string& ca_file() const { return cert_file_; }

  private:
    // The certificate is self-signed with a P-256 key. It is valid from an hour back to a day
    // ahead, and its serial is the current time. Because it is marked CA:TRUE, the same PEM file
    // can serve clients as their trust anchor.
    void make_certificate(const std::filesystem::path& dir, const std::vector<std::string>& hosts) {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* x = X509_new();
        // Version numbers are zero-based here, so 2 produces an X.509 v3 certificate, which is
        // required for the extensions added below.
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(std::time(nullptr)));
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 86400);
        X509_set_pubkey(x, key);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("loopback test server"),
                                   -1, -1, 0);
        X509_set_issuer_name(x, name);
        std::string san = "IP:127.0.0.1";
        for (const auto& h : hosts) san += ",DNS:" + h;
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        // The certificate is passed as both issuer and subject, as self-signing requires.
        X509V3_set_ctx(&v3, x, x, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair<int, std::string>{NID_subject_alt_name, san},
                                  {NID_basic_constraints, "critical,CA:TRUE"},
                                  {NID_subject_key_identifier, "hash"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value.c_str());
            X509_add_ext(x, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing happens after all extensions are added, because the signature covers them.
        X509_sign(x, key, EVP_sha256());
        cert_file_ = (dir / "test-ca.pem").string();
        FILE* f = std::fopen(cert_file_.c_str(), "w");
        PEM_write_X509(f, x);
        std::fclose(f);
        ctx_ = SSL_CTX_new(TLS_server_method());
        // The context keeps its own references, so x and key can be freed right after.
        SSL_CTX_use_certificate(ctx_, x);
        SSL_CTX_use_PrivateKey(ctx_, key);
        X509_free(x);
        EVP_PKEY_free(key);
    }

    // The 50 ms poll bounds how long stop_ and the ten-minute deadline go unchecked. After the
    // deadline no new connections are accepted, but the socket stays open until the destructor
    // runs.
    void accept_loop() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{listen_fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            // threads_ is guarded because the destructor swaps it out from another thread.
            threads_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        // The 30-second receive and send timeouts stop a stalled client from holding a connection
        // thread, and with it the destructor, forever.
        timeval tv{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        // After a failed handshake the handler is never called and the socket simply closes.
        if (SSL_accept(ssl) == 1) {
            std::string data;
            char buf[4096];
            // Reading stops at the blank line ending the head or after 64 KiB. Any body bytes read
            // along with the head are discarded.
            while (data.find("\r\n\r\n") == std::string::npos && data.size() < 65536) {
                int r = SSL_read(ssl, buf, sizeof buf);
                if (r <= 0) break;
                data.append(buf, static_cast<size_t>(r));
            }
            // A head that never completed gets no answer at all.
            if (data.find("\r\n\r\n") != std::string::npos) {
                Request req;
                size_t line_end = data.find("\r\n");
                std::string line = data.substr(0, line_end);
                // For the request line "GET /p?q=1 HTTP/1.1", s1 and s2 bracket the target
                // "/p?q=1", which splits into path "/p" and query "q=1".
                size_t s1 = line.find(' '), s2 = line.rfind(' ');
                std::string target = line.substr(s1 + 1, s2 - s1 - 1);
                size_t q = target.find('?');
                req.path = target.substr(0, q);
                if (q != std::string::npos) req.query = target.substr(q + 1);
                size_t pos = line_end + 2;
                // Header lines are read up to the empty line. Names are lower-cased and leading
                // spaces of the value are dropped. A repeated name keeps its last value, and lines
                // without a colon are skipped.
                while (true) {
                    size_t e = data.find("\r\n", pos);
                    if (e == pos || e == std::string::npos) break;
                    std::string h = data.substr(pos, e - pos);
                    size_t colon = h.find(':');
                    if (colon != std::string::npos) {
                        std::string n = h.substr(0, colon);
                        for (auto& c : n)
                            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        size_t v = h.find_first_not_of(' ', colon + 1);
                        req.headers[n] = v == std::string::npos ? "" : h.substr(v);
                    }
                    pos = e + 2;
                }
                Conn conn(ssl);
                handler_(req, conn);
                // An aborted reply skips close_notify, so the client sees the stream end without a
                // proper TLS close.
                if (!conn.aborted()) SSL_shutdown(ssl);
            }
        }
        // This runs whether or not the handshake or parse succeeded.
        SSL_free(ssl);
        ::close(fd);
    }

    Handler handler_;
    SSL_CTX* ctx_ = nullptr;
    std::string cert_file_;
    int listen_fd_ = -1;
    int port_ = 0;
    // This is atomic because the destructor writes it while the accept thread reads it.
    std::atomic<bool> stop_{false};
    std::thread accept_thread_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

}  // namespace qn::test
