// Where the application keeps its data on this platform: the application data folder
// ($XDG_DATA_HOME/com.quill-nest.desktop), the documents root (Quillnest in the XDG
// Documents folder, or the application data folder when there is no home) and the
// Downloads folder. Read from the environment each time, so tests can isolate themselves.
#pragma once

#include <filesystem>
#include <optional>

#include "app/app_state.h"

namespace qn {

inline constexpr const char* kAppIdentifier = "com.quill-nest.desktop";

// $XDG_DATA_HOME (or $HOME/.local/share) / com.quill-nest.desktop; nullopt without either.
std::optional<std::filesystem::path> app_data_dir();
// The user's Documents folder: XDG_DOCUMENTS_DIR from user-dirs.dirs, else $HOME/Documents.
std::optional<std::filesystem::path> documents_dir();
// The user's Downloads folder: XDG_DOWNLOAD_DIR from user-dirs.dirs, else $HOME/Downloads.
std::optional<std::filesystem::path> downloads_dir();
// Reads one XDG user directory ("DOCUMENTS", "DOWNLOAD", …) from user-dirs.dirs.
std::optional<std::filesystem::path> xdg_user_dir(const char* name);

// All data paths together; the documents root falls back to the application data folder.
// Fails (Other) only when there is no application data folder at all.
Result<DataPaths> resolve_data_paths();

}  // namespace qn
