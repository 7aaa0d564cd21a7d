// The set-up sequence.
#include "lib/setup.h"

#include <system_error>

#include "notes/index.h"

namespace qn {

namespace fs = std::filesystem;

namespace {

Status create_dirs(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Error::io(ec.message() + " (" + dir.string() + ")");
    return {};
}

}  // namespace

Result<std::shared_ptr<AppState>> run_setup(const DataPaths& paths, SetupLog& log) {
    QN_CHECK(create_dirs(paths.app_data));
    QN_CHECK(create_dirs(paths.documents_root));
    QN_CHECK(create_dirs(paths.notes()));
    // The search index lives in the application data folder and is refilled from the
    // note files at every start.
    QN_TRY(notes::NoteIndex index, notes::NoteIndex::open(paths.index_file()));
    QN_TRY(size_t indexed, index.rebuild(paths.notes(), log.err));
    log.out << "Indexed " << indexed << " note(s) from " << paths.notes().string() << std::endl;
    return std::make_shared<AppState>(paths, std::move(index));
}

}  // namespace qn
