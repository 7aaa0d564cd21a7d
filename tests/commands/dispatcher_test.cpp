// The command frame: argument errors, unknown commands, async dispatch, lock poisoning
// and the raw-body form.
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace qn {
namespace {

struct EchoArgs {
    std::string id;
    uint64_t cursor;
    std::vector<std::string> tags;
    std::optional<std::string> name;
    // Decoding reads `input` (with `id`, then `cursor`), then `tags`, then `name`, so the first
    // failing key names the error; e.g. a missing `input` is reported before a bad `tags`.
    static EchoArgs decode(const ArgReader& r) {
        auto input = r.object("input");
        return {input.str("id"), input.u64("cursor"), r.strings("tags"), r.opt_str("name")};
    }
};

// Counts runs of the echo body across every test in this binary, so checks compare against a value
// read earlier rather than against zero.
std::atomic<int> body_runs{0};

// Five commands: `echo` decodes typed arguments, `slow` runs as Async, `boom` throws while holding
// the database lock, `db` takes the lock normally, and `raw` reads the raw-body form.
std::vector<CommandSpec> test_table() {
    return {
        command<EchoArgs>("echo", CommandKind::Sync,
                          [](CommandContext&, EchoArgs a) -> Result<Json> {
                              ++body_runs;
                              return Json{{"id", a.id}, {"cursor", a.cursor}, {"n", a.tags.size()},
                                          {"name", a.name.value_or("-")}};
                          }),
        command<NoArgs>("slow", CommandKind::Async,
                        [](CommandContext&, NoArgs) -> Result<Json> { return Json("done"); }),
        command<NoArgs>("boom", CommandKind::Sync,
                        [](CommandContext& ctx, NoArgs) -> Result<Json> {
                            // The exception leaves the `with` callback while the lock is held; the
                            // lock-poisoning test relies on this to poison the database for later
                            // commands.
                            return ctx.app.db.with([](Database&) -> Result<Json> {
                                throw std::runtime_error("crashed while holding the lock");
                            });
                        }),
        command<NoArgs>("db", CommandKind::Sync,
                        [](CommandContext& ctx, NoArgs) -> Result<Json> {
                            return ctx.app.db.with([](Database&) -> Result<Json> { return Json(1); });
                        }),
        raw_command("raw", CommandKind::Sync, [](CommandContext& ctx) -> Result<Json> {
            // A request that carries JSON args and no raw body fails here, and that error becomes
            // the response message checked in RawBodyForm.
            QN_TRY(RawAsset asset, decode_raw_asset(ctx.request));
            return Json{{"size", asset.bytes.size()}, {"ext", asset.ext}};
        }),
    };
}

class DispatcherTest : public ::testing::Test {
protected:
    // `table_` is declared before `dispatcher_`, so it is built first and the pointer handed to
    // the dispatcher refers to a finished table; swapping the two fields would pass a pointer to
    // an unbuilt vector.
    DispatcherTest()
        : table_(test_table()),
          dispatcher_(std::make_shared<AppState>(DataPaths{}, std::move(*Database::open_memory())),
                      Services{}, 2, &table_) {}
    // Builds a request with only command and args set, leaving window and raw body at their
    // defaults.
    Response call(const std::string& command, Json args) {
        Request r;
        r.command = command;
        r.args = std::move(args);
        return dispatcher_.call(std::move(r));
    }
    std::vector<CommandSpec> table_;
    Dispatcher dispatcher_;
};

TEST_F(DispatcherTest, DecodesTypedArguments) {
    // `name` is absent, so the body reports "-", and `n` is the two tags.
    Response r = call("echo", {{"input", {{"id", "a"}, {"cursor", 7}}}, {"tags", {"x", "y"}}});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.value.dump(), R"({"id":"a","cursor":7,"n":2,"name":"-"})");
}

TEST_F(DispatcherTest, ArgumentErrorsNameKeyAndCommandAndNeverRunTheBody) {
    struct Case {
        Json args;
        std::string message;
    };
    // Each case breaks exactly one field; the message names the top-level key (`input`, `tags` or
    // `name`), the command, then the decoder's detail, e.g. cursor -1 fails as not a u64.
    const Case cases[] = {
        {{{"tags", Json::array()}},
         "invalid args `input` for command `echo`: missing field `input`"},
        {{{"input", {{"cursor", 1}}}, {"tags", Json::array()}},
         "invalid args `input` for command `echo`: missing field `id`"},
        {{{"input", {{"id", 5}, {"cursor", 1}}}, {"tags", Json::array()}},
         "invalid args `input` for command `echo`: invalid type: integer `5`, expected a string at field `id`"},
        {{{"input", {{"id", "a"}, {"cursor", -1}}}, {"tags", Json::array()}},
         "invalid args `input` for command `echo`: invalid type: integer `-1`, expected u64 at field `cursor`"},
        {{{"input", {{"id", "a"}, {"cursor", 1}}}, {"tags", "x"}},
         "invalid args `tags` for command `echo`: invalid type: string \"x\", expected a sequence"},
        {{{"input", {{"id", "a"}, {"cursor", 1}}}, {"tags", Json::array()}, {"name", true}},
         "invalid args `name` for command `echo`: invalid type: boolean `true`, expected a string"},
    };
    // Taken after the other tests may have run echo, so only the difference proves that no failing
    // case reached the body.
    int before = body_runs;
    for (const auto& c : cases) {
        Response r = call("echo", c.args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(body_runs, before);
}

TEST_F(DispatcherTest, UnknownCommandIsRejectedByName) {
    Response r = call("no_such_command", Json::object());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "command no_such_command not found");
    // A failed response's payload is the same text as its message.
    EXPECT_EQ(r.payload(), Json("command no_such_command not found"));
}

// Twenty Async calls in a row each come back from `call` with the body's value.
TEST_F(DispatcherTest, AsyncCommandsAnswerFromThePool) {
    for (int i = 0; i < 20; ++i) {
        Response r = call("slow", Json::object());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.value, "done");
    }
}

// The first `db` call shows the lock works; after `boom` throws, both later `db` calls fail with
// the poison message, so a failed call does not clear the poisoning.
TEST_F(DispatcherTest, AFailureHoldingTheLockPoisonsItForEveryLaterCommand) {
    ASSERT_TRUE(call("db", Json::object()).ok);
    Response crash = call("boom", Json::object());
    EXPECT_FALSE(crash.ok);
    EXPECT_TRUE(dispatcher_.app().db.poisoned());
    for (int i = 0; i < 2; ++i) {
        Response r = call("db", Json::object());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Database lock was poisoned.");
    }
}

TEST_F(DispatcherTest, RawBodyForm) {
    // JSON args alone, with no raw body, are refused with the binary-body message.
    Response json_body = call("raw", {{"data", {1, 2}}});
    EXPECT_EQ(json_body.message, "save_asset_raw expects a binary invoke body");

    struct Case {
        std::optional<std::string> header;
        std::string ext;
    };
    // Extension from the `x-ext` header: a plain or tab-containing value is kept, a missing
    // header, the \x01 control byte or non-ASCII bytes give "bin", and an empty header gives an
    // empty extension.
    const Case cases[] = {
        {"png", "png"}, {std::nullopt, "bin"}, {"p\tng", "p\tng"}, {"pn\x01g", "bin"},
        {"p\xc3\xa9", "bin"}, {"", ""},
    };
    for (const auto& c : cases) {
        Request r;
        r.command = "raw";
        // Three body bytes, so every case expects size 3.
        r.raw = RawBody{{1, 2, 3}, {}};
        if (c.header) r.raw->headers["x-ext"] = *c.header;
        Response resp = dispatcher_.call(std::move(r));
        ASSERT_TRUE(resp.ok) << resp.message;
        EXPECT_EQ(resp.value["ext"], c.ext);
        EXPECT_EQ(resp.value["size"], 3);
    }
}

}  // namespace
}  // namespace qn
