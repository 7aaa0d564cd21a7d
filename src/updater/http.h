// The updater's HTTPS client (libcurl): one client per command, HTTPS only (redirects
// too), the proxy environment variables honoured, 15 s to connect. Transport failures
// come back as the user-facing updater messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/error.h"

namespace qn::updater {

inline constexpr const char* kUnreachableMessage =
    "Couldn't reach the update server. Check your internet connection and try again.";

struct HttpSettings {
    std::string user_agent;
    long connect_timeout_s = 15;
    // The time limit: on the whole request when `whole_request_limit`, otherwise on each
    // wait for more data (large downloads).
    long timeout_s = 60;
    bool whole_request_limit = true;
    std::string ca_file;               // extra trust anchor (tests); empty: the system's store
    std::vector<std::string> resolve;  // "host:port:address" pins (tests only)
};

struct HttpReply {
    long status = 0;
    std::string body;
};

class HttpClient {
  public:
    explicit HttpClient(HttpSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GETs `url` and reads the whole reply, whatever its status. Calling thread.
    Result<HttpReply> get(const std::string& url);

    // GETs `url` and hands the body over as it arrives. A status of 400 or more fails
    // before any body is handed over. `on_start` receives the exact content length when
    // known, once, before the first chunk (or after the reply when the body is empty).
    // An error returned by a callback stops the transfer and is returned as it is.
    Status get_stream(const std::string& url,
                      const std::function<Status(std::optional<uint64_t>)>& on_start,
                      const std::function<Status(const char*, size_t)>& on_chunk);

  private:
    void* curl_;
    HttpSettings settings_;
};

// Percent-encodes a query value.
std::string url_encode(const std::string& value);

// The lower-cased scheme and host of an absolute URL, or nullopt when it does not parse.
struct UrlParts {
    std::string scheme;
    std::string host;
};
std::optional<UrlParts> parse_url(const std::string& url);

// The standard reason phrase of an HTTP status ("Service Unavailable"), or "".
const char* reason_phrase(long status);

}  // namespace qn::updater
