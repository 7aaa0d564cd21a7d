// The set-up sequence.
#include "lib/setup.h"

#include <system_error>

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
    (void)log;
    QN_CHECK(create_dirs(paths.app_data));
    QN_CHECK(create_dirs(paths.documents_root));
    QN_CHECK(create_dirs(paths.notes()));
    QN_TRY(Database db, Database::open(paths.index_file()));
    return std::make_shared<AppState>(paths, std::move(db));
}

}  // namespace qn
