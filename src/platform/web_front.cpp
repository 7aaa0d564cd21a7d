// The transport-neutral answers of the app's origin.
#include "platform/web_front.h"

#include "lib/preferences.h"

#include <charconv>
#include <system_error>

#include "platform/embedded_web.h"
#include "util/json.h"

namespace qn::web {

namespace fs = std::filesystem;

// Only A to Z are mapped; every other byte, UTF-8 sequences included, is copied unchanged, so the
// result never depends on the locale.
std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// "get_note2" passes, while "Get_note" fails at 'G', "a.b" fails at '.', and an empty or
// 65-character name fails the length test.
bool valid_command_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// no-store keeps browsers and caches from holding any answer or refusal built here.
Reply json_reply(int status, const Json& value) {
    Reply r;
    r.status = status;
    r.content_type = "application/json";
    r.body = to_json_text(value);
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

// The method is tested before the lookup, so a POST to an unknown path gets 405, not 404. The body
// points at the embedded bytes through data/size instead of being copied into body.
Reply front_end(std::string_view method, std::string_view path) {
    if (method != "GET" && method != "HEAD") {
        Reply r = json_reply(405, Json("Method not allowed."));
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    const EmbeddedFile* file = find_embedded_file(path);
    if (!file) return json_reply(404, Json("Not found."));
    Reply r;
    r.content_type = std::string(content_type_for(file->path));
    r.data = file->data;
    r.size = file->size;
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // index.html names the hashed bundle files; it must never be cached.
    r.headers.emplace_back("Cache-Control", file->path == "index.html" ? "no-cache" : "max-age=3600");
    return r;
}

namespace {

// Only all-digit text parses: "12a" fails the end check, a sign is refused by from_chars, and a
// value above 2^64-1 fails as out of range.
std::optional<uint64_t> parse_u64(std::string_view s) {
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// For a 1000-byte file, "bytes=100-" gives 100..999 open-ended, "bytes=-20" gives 980..999,
// "bytes=0-5000" gives 0..999, "bytes=1000-" gives 416 and "bytes=5-3" gives nullopt.
std::optional<ByteRange> parse_range(std::string_view header, uint64_t size) {
    header = trim(header);
    constexpr std::string_view unit = "bytes=";
    // The unit is compared case-insensitively, so "Bytes=" matches, while any other unit gives
    // nullopt.
    if (header.size() < unit.size() || lower(header.substr(0, unit.size())) != unit) return std::nullopt;
    std::string_view ranges = trim(header.substr(unit.size()));
    if (ranges.find(',') != std::string_view::npos) return std::nullopt;
    auto dash = ranges.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    std::string_view a = trim(ranges.substr(0, dash));
    std::string_view b = trim(ranges.substr(dash + 1));
    ByteRange unsat{0, 0, false};
    if (a.empty()) {
        auto n = parse_u64(b);  // the last n bytes
        if (!n) return std::nullopt;
        // A zero-length suffix, or any suffix of an empty file, selects no byte and becomes 416; a
        // longer suffix is clamped, so "bytes=-5000" on 1000 bytes gives 0..999.
        if (*n == 0 || size == 0) return unsat;
        uint64_t len = std::min(*n, size);
        return ByteRange{size - len, size - 1, true, false};
    }
    auto first = parse_u64(a);
    if (!first) return std::nullopt;
    // For an empty file last starts at 0, and the first >= size test below then makes every start
    // 416.
    uint64_t last = size == 0 ? 0 : size - 1;
    if (!b.empty()) {
        auto l = parse_u64(b);
        if (!l || *l < *first) return std::nullopt;  // invalid: ignored, whole file served
        last = std::min(*l, last);
    }
    // This is tested after the end was parsed and clamped, so "bytes=2000-3000" on 1000 bytes is
    // 416 rather than nullopt.
    if (*first >= size) return unsat;
    return ByteRange{*first, last, true, b.empty()};
}

// The order is method, then path decoding, then the scope check. A path that fails to decode gets
// the same 403 text as one the scope refuses.
Reply asset(const AssetScope& scope, std::string_view method, std::string_view encoded_path,
            std::optional<std::string_view> range_header, uint64_t max_range) {
    if (method != "GET" && method != "HEAD") {
        Reply r = json_reply(405, Json("Method not allowed."));
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    auto decoded = percent_decode(encoded_path);
    if (!decoded) return json_reply(403, Json("This file is outside the allowed folders."));
    AssetCheck check = scope.check(*decoded);
    // NotFound is the only verdict answered with 404; every verdict other than Allowed is answered
    // with 403.
    if (check.verdict == AssetVerdict::NotFound) return json_reply(404, Json("Not found."));
    if (check.verdict != AssetVerdict::Allowed)
        return json_reply(403, Json("This file is outside the allowed folders."));

    // The size and the body bytes both come from check.file, the file the scope check opened, so
    // they describe the same file.
    const uint64_t size = check.file->size();
    Reply r;
    r.content_type = std::string(content_type_for(check.path.filename().string()));
    r.file = check.file;
    r.headers.emplace_back("Accept-Ranges", "bytes");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.headers.emplace_back("Cache-Control", "no-cache");
    std::optional<ByteRange> range;
    // With no header, or one that parse_range ignores, the whole file is served with the default
    // 200.
    if (range_header) range = parse_range(*range_header, size);
    if (range && !range->satisfiable) {
        Reply bad = json_reply(416, Json("Range not satisfiable."));
        bad.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return bad;
    }
    if (range) {
        // Only "N-" ranges are capped. With max_range 1048576, "bytes=0-" on a 10000000-byte file
        // becomes 0..1048575, sent as "bytes 0-1048575/10000000".
        if (max_range && range->open_ended && range->last - range->first + 1 > max_range)
            range->last = range->first + max_range - 1;
        r.status = 206;
        r.offset = range->first;
        r.length = range->last - range->first + 1;
        r.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                    std::to_string(range->last) + "/" +
                                                    std::to_string(size));
    } else {
        r.offset = 0;
        r.length = size;
    }
    return r;
}

std::variant<IpcCall, Reply> decode_ipc(std::string_view command,
                                        const std::map<std::string, std::string>& headers,
                                        std::string body) {
    IpcCall call;
    call.request.command = std::string(command);
    // The version of an earlier answer the page still holds.
    if (auto known = headers.find(std::string(kKnownVersionHeader)); known != headers.end()) {
        call.request.known_version = known->second;
    }
    // Only the exact value "1" asks for the line-stream answer.
    auto channel = headers.find(std::string(kChannelHeader));
    call.wants_channel = channel != headers.end() && channel->second == "1";
    auto type = headers.find("content-type");
    std::string content_type = type == headers.end() ? "" : lower(type->second);
    // This is a prefix test, so "application/octet-stream; x=y" also takes the raw form. That form
    // carries the body bytes and the whole header map, and no JSON is parsed.
    if (content_type.rfind("application/octet-stream", 0) == 0) {
        RawBody raw;
        raw.bytes.assign(body.begin(), body.end());
        raw.headers = headers;
        call.request.raw = std::move(raw);
        return call;
    }
    if (body.empty()) {
        call.request.args = Json::object();
        return call;
    }
    // The parse is strict and its error message goes back in the 400. An array or a string parses
    // but is refused as not an object.
    auto parsed = parse_json_strict(body);
    if (!parsed) return json_reply(400, Json("The arguments are not valid JSON: " + parsed.error().message()));
    if (!parsed->is_object()) return json_reply(400, Json("The arguments must be a JSON object."));
    call.request.args = std::move(*parsed);
    return call;
}

// The script is built from the settings file on every request, and no-store makes the page fetch
// it again on each load.
Reply preferences_js(const std::filesystem::path& settings_file) {
    Reply r;
    r.content_type = "text/javascript; charset=utf-8";
    r.headers.emplace_back("Cache-Control", "no-store");
    r.body = preferences_script(settings_file);
    return r;
}

// A failure gets 400 and no version header. The version header is sent only with a success whose
// version is non-empty.
Reply ipc_answer(Response&& response) {
    Reply r;
    r.status = response.ok ? 200 : 400;
    r.content_type = "application/json";
    if (response.ok && !response.version.empty()) {
        r.headers.emplace_back(std::string(kVersionHeader), response.version);
    }
    // The 204 carries no body, although content_type has already been set.
    if (response.ok && response.unchanged) {
        r.status = 204;  // the page's copy is current; nothing to send
        r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    }
    // A long answer already written as text is handed on, not copied.
    r.body = response.ok && response.is_text ? std::move(response.text) : response.payload_text();
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

std::string channel_message_line(const Json& message) {
    Json line = Json::object();
    line["channel"] = message;
    return to_json_text(line) + "\n";
}

std::string channel_final_line(const Response& response) {
    // The payload text is spliced in without parsing, giving {"ok":<payload>}. A failure becomes
    // {"error":<message>} built as a JSON object.
    if (response.ok) return "{\"ok\":" + response.payload_text() + "}\n";
    Json line = Json::object();
    line["error"] = response.message;
    return to_json_text(line) + "\n";
}

}  // namespace qn::web
