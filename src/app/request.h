// What crosses the command boundary: a request (JSON arguments or a raw body, and an
// optional progress channel) and its answer (a JSON value or one message).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // The version of an earlier answer the caller still holds (a transport's
    // If-None-Match), for commands whose answers carry a version; else empty.
    std::string known_version;
    // Where a long answer may be written as it is produced, a piece at a time, instead of
    // being held whole (invoke mode's stdout); else empty. A command that wrote its answer
    // there answers `Answer::written_out`, and only once nothing can fail any more.
    std::function<void(std::string_view)> write_answer;
};

// An answer already written as JSON text. Long lists (every note, the link graph) are
// written straight to text: building a JSON tree first would cost several times the query.
struct JsonText {
    std::string text;
};

// What a command answers: a JSON value, or the same already written as text. An answer
// may carry a version (the same version, the same answer); `unchanged` says that the
// caller's known version is still current, and the answer itself is left out.
struct Answer {
    Answer(Json v) : value(std::move(v)) {}
    Answer(JsonText t) : text(std::move(t.text)), is_text(true) {}
    static Answer unchanged_since(std::string version) {
        Answer a{JsonText{}};
        a.version = std::move(version);
        a.unchanged = true;
        return a;
    }
    // The answer went to the request's `write_answer`.
    static Answer written_out(std::string version) {
        Answer a{JsonText{}};
        a.version = std::move(version);
        a.written = true;
        return a;
    }
    Json value;
    std::string text;
    bool is_text = false;
    std::string version;
    bool unchanged = false;
    bool written = false;
};

struct Response {
    bool ok = false;
    Json value;           // the answer when ok (null when it came as text)
    std::string message;  // the user-facing message otherwise
    std::string text;     // the answer as JSON text, when the command wrote it so
    bool is_text = false;
    std::string version;     // the answer's version, when it has one
    bool unchanged = false;  // the caller's known version is current; no answer is sent
    bool written = false;    // the answer went to the request's `write_answer`

    static Response success(Answer a) {
        Response r;
        r.ok = true;
        r.value = std::move(a.value);
        r.text = std::move(a.text);
        r.is_text = a.is_text;
        r.version = std::move(a.version);
        r.unchanged = a.unchanged;
        r.written = a.written;
        return r;
    }
    static Response failure(std::string m) {
        Response r;
        r.message = std::move(m);
        return r;
    }
    // What the page receives: the answer, or the rejection reason as a JSON string.
    Json payload() const {
        if (!ok) return Json(message);
        return is_text ? Json::parse(text) : value;
    }
    // The same as JSON text, without re-encoding an answer that came as text.
    std::string payload_text() const { return ok && is_text ? text : to_json_text(payload()); }
};

}  // namespace qn
