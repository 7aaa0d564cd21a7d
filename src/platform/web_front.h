// What both transports (the webview's custom scheme and browser mode's HTTP server) answer,
// independent of how the bytes travel: the embedded front end, the asset path with its scope
// and byte ranges, and the command endpoint (request decoding, answers, channel lines).
// The wire format is described in docs/transport.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/request.h"
#include "lib/asset_scope.h"

namespace qn::web {

inline constexpr std::string_view kIpcPrefix = "/__ipc/";
inline constexpr std::string_view kAssetPrefix = "/__asset/";
inline constexpr std::string_view kInvokeHeader = "x-quillnest-invoke";
inline constexpr std::string_view kChannelHeader = "x-quillnest-channel";
// Versioned answers (the note list): the page sends the version it holds, the host answers
// 204 without a body when that is still current, and names the version of every answer.
inline constexpr std::string_view kKnownVersionHeader = "x-quillnest-known-version";
inline constexpr std::string_view kVersionHeader = "X-Quillnest-Version";
inline constexpr std::string_view kNdjson = "application/x-ndjson";
// The saved preferences as a script the page loads before its own code (same origin, so the
// page's policy needs no inline script). The webview also injects it at document start.
inline constexpr std::string_view kPrefsScriptPath = "/__prefs.js";

// An answer, before a transport writes it. The body is in memory (`body`), embedded bytes
// (`data`/`size`), or a segment of an opened file (`file`, `offset`, `length`), read by
// position from the file that was checked, never opened again by name.
struct Reply {
    int status = 200;
    std::string content_type;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    const unsigned char* data = nullptr;
    size_t size = 0;
    std::shared_ptr<OpenFile> file;
    uint64_t offset = 0;
    uint64_t length = 0;

    bool is_file() const { return file != nullptr; }
    // The number of body bytes.
    uint64_t body_size() const { return data ? size : is_file() ? length : body.size(); }
};

// A reply whose body is a JSON value (the command endpoint's answers and refusals).
Reply json_reply(int status, const Json& value);

// The preferences script (`window.__QUILLNEST_PREFS__ = …;`) built from settings.json now.
Reply preferences_js(const std::filesystem::path& settings_file);

// The embedded front end at a URL path (query removed). GET and HEAD only.
Reply front_end(std::string_view method, std::string_view path);

// A byte range of a file of `size` bytes, from a Range header value ("bytes=0-99",
// "bytes=100-", "bytes=-20"). Only one range is honoured; several ranges or a header in
// another unit give nullopt (the whole file is served). An unsatisfiable range gives a
// range with `satisfiable` false (416).
struct ByteRange {
    uint64_t first = 0;
    uint64_t last = 0;  // inclusive
    bool satisfiable = true;
    bool open_ended = false;  // "bytes=N-"
};
std::optional<ByteRange> parse_range(std::string_view header, uint64_t size);

// GET /__asset/<percent-encoded absolute path>: the file when the scope allows it (200, or
// 206 with Content-Range for a satisfiable Range header, 416 otherwise), 403 when the
// scope refuses, 404 when it does not exist. `max_range` caps the length of an open-ended
// range ("bytes=N-") for transports that buffer a range in memory (0 = no cap).
Reply asset(const AssetScope& scope, std::string_view method, std::string_view encoded_path,
            std::optional<std::string_view> range_header, uint64_t max_range = 0);

// The command endpoint's request: decoded from `/__ipc/<command>` and the POST body.
// Header names are lower case. A body sent as application/octet-stream is the raw-body form
// (with every request header); anything else is a JSON object of arguments (an empty body
// means no arguments). Fails with the reply to send (400) when the body is not a JSON object.
struct IpcCall {
    Request request;
    bool wants_channel = false;  // the page passed a channel: answer as a line stream
};
std::variant<IpcCall, Reply> decode_ipc(std::string_view command,
                                        const std::map<std::string, std::string>& headers,
                                        std::string body);

// The answer to a plain call: 200 with the JSON value, or 400 with the message as a JSON
// string.
Reply ipc_answer(Response&& response);

// Lines of a channel call's answer (application/x-ndjson, each ending in "\n"): zero or more
// channel messages, then exactly one final line with the answer or the message.
std::string channel_message_line(const Json& message);
std::string channel_final_line(const Response& response);

// Command names are snake case: lower-case ASCII letters, digits and '_'.
bool valid_command_name(std::string_view name);

// Lower-cases an ASCII header name.
std::string lower(std::string_view text);

}  // namespace qn::web
