// A note store in a temporary folder, set up as at start-up, with a dispatcher over the
// application's command table.
#pragma once

#include <sstream>

#include "commands/dispatcher.h"
#include "lib/setup.h"
#include "notes/note.h"
#include "support/temp_dir.h"

namespace qn::test {

class NoteStoreFixture {
  public:
    NoteStoreFixture() {
        paths_.app_data = dir_ / "data";
        paths_.documents_root = dir_ / "docs";
        paths_.downloads = dir_ / "downloads";
        std::ostringstream out, err;
        SetupLog log{out, err};
        auto app = run_setup(paths_, log);
        if (!app) throw std::runtime_error(app.error().message());
        app_ = *app;
        dispatcher_ = std::make_unique<Dispatcher>(app_, Services{}, 2);
    }

    // Calls a command and answers its response.
    Response call(const std::string& command, Json args = Json::object()) {
        Request r;
        r.command = command;
        r.args = std::move(args);
        return dispatcher_->call(std::move(r));
    }
    // Calls a command that must succeed and answers its value.
    Json ok(const std::string& command, Json args = Json::object()) {
        Response r = call(command, std::move(args));
        if (!r.ok) throw std::runtime_error(command + " failed: " + r.message);
        return r.value;
    }

    std::filesystem::path notes_dir() const { return paths_.notes(); }
    std::filesystem::path file_of(const std::string& id) const {
        return notes_dir() / (id + ".md");
    }
    notes::Note read(const std::string& id) const {
        auto n = notes::read_note(file_of(id));
        if (!n) throw std::runtime_error(n.error().message());
        return *n;
    }
    // The .md files in the notes folder.
    size_t file_count() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(notes_dir()))
            if (e.path().extension() == ".md") ++n;
        return n;
    }

  protected:
    TempDir dir_;
    DataPaths paths_;
    std::shared_ptr<AppState> app_;
    std::unique_ptr<Dispatcher> dispatcher_;
};

}  // namespace qn::test
