// A host with its data folders in a temporary folder, the real command table and a
// fake launcher, for tests that call commands the way the front end does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "notes/index.h"
#include "platform/launcher.h"
#include "support/temp_dir.h"

namespace qn::test {

// Records what would have been opened; nothing real starts.
class FakeLauncher : public Launcher {
public:
    Status open_uri(const std::string& uri) override {
        opened.push_back(uri);
        return {};
    }
    Status spawn_detached(const std::vector<std::string>& argv) override {
        spawned.push_back(argv);
        return {};
    }
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> spawned;
};

inline DataPaths temp_paths(const TempDir& dir) {
    DataPaths p;
    p.app_data = dir / "data/com.quill-nest.desktop";
    p.documents_root = dir / "Documents/Quillnest";
    p.downloads = dir / "Downloads";
    std::filesystem::create_directories(p.app_data);
    std::filesystem::create_directories(p.notes());
    return p;
}

class HostTest : public ::testing::Test {
protected:
    // A host over an in-memory database without tables.
    void start(Database db) { start_with(notes::NoteIndex(std::move(db))); }
    // A host over the search index file in the temporary data folder.
    void start_with_index() {
        paths_ = temp_paths(dir_);
        auto index = notes::NoteIndex::open(paths_.index_file());
        ASSERT_TRUE(index.ok()) << index.error().message();
        start_with(std::move(*index));
    }
    void start_with(notes::NoteIndex index) {
        paths_ = temp_paths(dir_);
        Services services;
        services.launcher = &launcher_;
        dispatcher_ = std::make_unique<Dispatcher>(
            std::make_shared<AppState>(paths_, std::move(index)), services, 2);
    }
    Response call(const std::string& command, Json args = Json::object()) {
        Request r;
        r.command = command;
        r.args = std::move(args);
        return dispatcher_->call(std::move(r));
    }
    Json ok(const std::string& command, Json args = Json::object()) {
        Response r = call(command, std::move(args));
        EXPECT_TRUE(r.ok) << command << ": " << r.message;
        return r.value;
    }
    std::string fails(const std::string& command, Json args = Json::object()) {
        Response r = call(command, std::move(args));
        EXPECT_FALSE(r.ok) << command << " answered " << r.value.dump();
        return r.message;
    }
    AppState& app() { return dispatcher_->app(); }

    TempDir dir_;
    DataPaths paths_;
    FakeLauncher launcher_;
    std::unique_ptr<Dispatcher> dispatcher_;
};

}  // namespace qn::test
