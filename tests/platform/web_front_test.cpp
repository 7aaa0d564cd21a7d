// The transport-neutral answers: byte ranges, the command endpoint's decoding and lines,
// and the embedded front end.
#include "platform/web_front.h"

#include <gtest/gtest.h>

#include "platform/embedded_web.h"

namespace qn::web {
namespace {

// Each case pairs a Range header and a file size with the expected answer. The fourth field is set
// only for the suffix-less form bytes=100-. Traced on 1000 bytes: bytes=-20 is a suffix covering
// the last 20 bytes (980 to 999), and bytes=-2000 asks for more than exists, so it shrinks to 0 to
// 999. The largest uint64 value as an end is clamped, while one more than that is rejected.
TEST(WebFront, ParsesOneByteRange) {
    struct Case {
        const char* header;
        // A size of zero checks that even bytes=0- cannot be satisfied on an empty file.
        uint64_t size;
        std::optional<ByteRange> expected;
    } cases[] = {
        {"bytes=0-99", 1000, ByteRange{0, 99, true, false}},
        {"bytes=100-", 1000, ByteRange{100, 999, true, true}},
        {"bytes=-20", 1000, ByteRange{980, 999, true, false}},
        {"bytes=-2000", 1000, ByteRange{0, 999, true, false}},
        {"bytes=990-5000", 1000, ByteRange{990, 999, true, false}},
        {"bytes=0-18446744073709551615", 1000, ByteRange{0, 999, true, false}},  // clamped: 206
        {"Bytes= 5-5 ", 10, ByteRange{5, 5, true, false}},
        {"bytes=1000-", 1000, ByteRange{0, 0, false, false}},  // starts past the end: 416
        {"bytes=-0", 1000, ByteRange{0, 0, false, false}},
        {"bytes=0-", 0, ByteRange{0, 0, false, false}},
        {"bytes=5-1", 1000, std::nullopt},  // invalid: the whole file
        {"bytes=0-1,5-6", 1000, std::nullopt},
        {"items=0-1", 1000, std::nullopt},
        {"bytes=x-1", 1000, std::nullopt},
        {"bytes=18446744073709551616-", 1000, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = parse_range(c.header, c.size);
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.header;
        // A header that parse_range rejects leaves nothing further to compare.
        if (!r) continue;
        EXPECT_EQ(r->satisfiable, c.expected->satisfiable) << c.header;
        // Offsets and the open-ended flag are only compared for satisfiable ranges.
        if (!r->satisfiable) continue;
        EXPECT_EQ(r->first, c.expected->first) << c.header;
        EXPECT_EQ(r->last, c.expected->last) << c.header;
        EXPECT_EQ(r->open_ended, c.expected->open_ended) << c.header;
    }
}

// decode_ipc answers either an IpcCall to dispatch or a Reply to send back at once. A JSON body
// becomes the request's args and leaves raw unset.
TEST(WebFront, DecodesJsonAndRawBodies) {
    auto json = decode_ipc("get_note", {{"content-type", "application/json"}}, R"({"id":"a"})");
    ASSERT_TRUE(std::holds_alternative<IpcCall>(json));
    EXPECT_EQ(std::get<IpcCall>(json).request.args.dump(), R"({"id":"a"})");
    EXPECT_FALSE(std::get<IpcCall>(json).request.raw);

    // An empty body with no headers still yields an object, so commands without arguments can read
    // args as an object.
    auto empty = decode_ipc("list_notes", {}, "");
    ASSERT_TRUE(std::holds_alternative<IpcCall>(empty));
    EXPECT_TRUE(std::get<IpcCall>(empty).request.args.is_object());

    // An octet-stream body is kept as raw bytes together with the request headers. The channel
    // header set to "1" sets wants_channel on the call.
    auto raw = decode_ipc("save_asset_raw",
                          {{"content-type", "application/octet-stream"}, {"x-ext", "png"},
                           {"x-quillnest-channel", "1"}},
                          std::string("\x89PNG\0", 5));
    ASSERT_TRUE(std::holds_alternative<IpcCall>(raw));
    const IpcCall& call = std::get<IpcCall>(raw);
    ASSERT_TRUE(call.request.raw);
    EXPECT_EQ(call.request.raw->bytes.size(), 5u);
    EXPECT_EQ(call.request.raw->headers.at("x-ext"), "png");
    EXPECT_TRUE(call.wants_channel);

    // A top-level array, a duplicated key, truncated JSON and a bare string each produce a 400
    // Reply instead of a call.
    for (const char* bad : {"[1]", "{\"a\":1,\"a\":2}", "{", "\"text\""}) {
        auto r = decode_ipc("x", {}, bad);
        ASSERT_TRUE(std::holds_alternative<Reply>(r)) << bad;
        EXPECT_EQ(std::get<Reply>(r).status, 400) << bad;
        EXPECT_EQ(std::get<Reply>(r).body.front(), '"') << bad;  // a JSON string message
    }
}

// Success maps to 200 with the value serialized, and failure maps to 400 with the message as a
// JSON string. Channel lines are newline-terminated objects keyed "channel", "ok" or "error".
TEST(WebFront, AnswersAndChannelLines) {
    Reply ok = ipc_answer(Response::success(Json{{"a", 1}}));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"a":1})");
    Reply bad = ipc_answer(Response::failure("Note not found: x"));
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.body, R"("Note not found: x")");
    EXPECT_EQ(channel_message_line(Json{{"received", 1}, {"total", 2}}),
              "{\"channel\":{\"received\":1,\"total\":2}}\n");
    // A null result still carries the "ok" key, so the reader can tell completion from failure.
    EXPECT_EQ(channel_final_line(Response::success(Json(nullptr))), "{\"ok\":null}\n");
    // Answers written directly as text travel unchanged.
    EXPECT_EQ(ipc_answer(Response::success(JsonText{R"([{"id":"a"}])"})).body, R"([{"id":"a"}])");
    EXPECT_EQ(channel_final_line(Response::success(JsonText{"[1,2]"})), "{\"ok\":[1,2]}\n");
    EXPECT_EQ(channel_final_line(Response::failure("Download the update first.")),
              "{\"error\":\"Download the update first.\"}\n");
}

TEST(WebFront, ServesTheEmbeddedFrontEnd) {
    ASSERT_FALSE(embedded_files().empty());
    for (const char* path : {"/", "", "/index.html"}) {
        Reply r = front_end("GET", path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_EQ(r.content_type, "text/html; charset=utf-8");
        std::string text(reinterpret_cast<const char*>(r.data), r.size);
        EXPECT_NE(text.find("<title>Quillnest</title>"), std::string::npos);
    }
    // An unknown path gives 404, and any method other than GET gives 405.
    EXPECT_EQ(front_end("GET", "/nope.js").status, 404);
    EXPECT_EQ(front_end("POST", "/").status, 405);
    // The extension is matched regardless of case and path. A name without an extension falls back
    // to application/octet-stream.
    EXPECT_EQ(content_type_for("a/B.WOFF2"), "font/woff2");
    EXPECT_EQ(content_type_for("clip.mp4"), "video/mp4");
    EXPECT_EQ(content_type_for("noext"), "application/octet-stream");
}

}  // namespace
}  // namespace qn::web
