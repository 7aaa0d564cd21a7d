// The updater: asks the update server for the newest release, downloads and verifies
// the installer (size and SHA-256) into the temporary folder while reporting progress,
// and starts it. `UpdaterState` is the one piece of updater state per running host.
//
// Installer kinds on this platform: "run" — a self-contained installer program, the
// copy's folder holds the "uninstall" program it left; "deb" — a system package, the
// executable lies under /usr/ or /opt/. Any other copy cannot update itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/request.h"
#include "platform/launcher.h"
#include "updater/http.h"
#include "util/error.h"
#include "util/json.h"

namespace qn::updater {

// Where the updater talks to and what it says about this copy. Production builds it from
// the build settings (`production_config`); tests point it at a loopback server.
struct UpdaterConfig {
    std::string update_base_url;       // "https://" + update host (+ ":port" in tests)
    std::string product_domain;        // downloads must come from it or a subdomain
    std::string version;               // this application's version
    std::string os;                    // platform word ("linux")
    std::string arch;                  // machine word ("x86_64")
    std::filesystem::path executable;  // the running executable (installer kind)
    std::filesystem::path temp_dir;    // the system's temporary folder
    std::string ca_file;               // tests: trust for the loopback server
    std::vector<std::string> resolve;  // tests: host names pinned to 127.0.0.1
};

// The configuration of this build: QN_UPDATE_HOST, QN_PRODUCT_DOMAIN, /proc/self/exe.
UpdaterConfig production_config();

// The release record the server answers with.
struct Release {
    std::string version;
    std::optional<std::string> url;
    std::optional<std::string> file_name;
    std::optional<bool> update_available;
    std::optional<std::string> type;
    std::optional<std::string> sha256;
    std::optional<uint64_t> size;
};

// Reads a `Release` (unknown keys ignored; a duplicate key or a wrong type fails).
std::optional<Release> parse_release(std::string_view body);
// Reads an `ApiError` and answers its `error` text.
std::optional<std::string> parse_api_error(std::string_view body);

// The installer kind of a copy at `executable` ("run", "deb"), or nullopt.
std::optional<std::string> installer_kind(const std::filesystem::path& executable);

// True when `url` is an https address on `domain` or one of its subdomains.
bool download_address_ok(const std::string& url, const std::string& domain);

// The user agent: "Quillnest/<version> (<os>; <arch>)".
std::string user_agent(const UpdaterConfig& config);

// The progress step of a download of `total` bytes.
uint64_t progress_step(uint64_t total);

struct DownloadedInstaller {
    std::filesystem::path path;
    std::string kind;
};

// One per running host. The record is read and written only under its lock (never
// during network traffic); a holder that throws poisons it. The download-running flag
// lives outside the lock.
class UpdaterState {
  public:
    struct Record {
        std::optional<Release> release;
        std::optional<DownloadedInstaller> installer;
    };

    template <class F>
    auto with(F&& fn) -> std::invoke_result_t<F, Record&> {
        std::lock_guard lock(mutex_);
        if (poisoned_) return Error::other("Updater state was poisoned.");
        try {
            return fn(record_);
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

    std::atomic<bool> downloading{false};

  private:
    std::mutex mutex_;
    Record record_;
    bool poisoned_ = false;
};

class Updater {
  public:
    explicit Updater(UpdaterConfig config);

    // check_for_update: asks the server and answers `UpdateInfo`. Worker thread.
    Result<Json> check_for_update();

    // download_update: the seven checks, then the download with progress messages on
    // `progress` (may be null) and its verification. Worker thread.
    Status download_update(Channel* progress);

    // install_update: starts the downloaded installer through `launcher`, not waited
    // for, then calls `exit_process(0)`. UI thread.
    Status install_update(size_t open_windows, Launcher* launcher,
                          const std::function<void(int)>& exit_process);

    UpdaterState& state() { return state_; }
    const UpdaterConfig& config() const { return config_; }

  private:
    HttpSettings http_settings(bool large_download) const;
    UpdaterConfig config_;
    UpdaterState state_;
};

}  // namespace qn::updater
