// What crosses the command boundary: a request (JSON arguments or a raw body, and an
// optional progress channel) and its answer (a JSON value or one message).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

namespace qn {

struct RawBody {
    std::vector<uint8_t> bytes;
    std::map<std::string, std::string> headers;  // names in lower case
};

// A channel the front end created; messages reach it in the order they are sent and
// before the command's answer. Transports provide the implementation.
class Channel {
public:
    virtual ~Channel() = default;
    virtual void send(const Json& message) = 0;
};

struct Request {
    std::string command;
    Json args = Json::object();        // JSON arguments (ignored when raw is set)
    std::optional<RawBody> raw;        // the raw-body form of a call
    std::shared_ptr<Channel> channel;  // the progress channel argument, when given
    std::string window;                // label of the sending window (desktop app), else empty
};

struct Response {
    bool ok = false;
    Json value;           // the answer when ok
    std::string message;  // the user-facing message otherwise

    static Response success(Json v) { return {true, std::move(v), {}}; }
    static Response failure(std::string m) { return {false, nullptr, std::move(m)}; }
    // What the page receives: the answer, or the rejection reason as a JSON string.
    Json payload() const { return ok ? value : Json(message); }
};

}  // namespace qn
