// The updater's checks, download and installer start.
#include "updater/updater.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "updater/version.h"

namespace qn::updater {

namespace fs = std::filesystem;

namespace {

// Lower-cases byte by byte; the cast to unsigned char keeps bytes above 127 valid for
// std::tolower.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The kernel's machine name (for example "aarch64"), or "x86_64" when uname fails or leaves it
// empty.
std::string machine_word() {
    struct utsname u {};
    if (uname(&u) == 0 && u.machine[0]) return u.machine;
    return "x86_64";
}

Error io_error(int err) {
    return Error::io(std::strerror(err));
}

// A SHA-256 digest fed chunk by chunk.
class Sha256 {
  public:
    // The context is freed by EVP_MD_CTX_free through the unique_ptr. hex finalizes the digest, so
    // it belongs after the last update; it yields lower-case hex, 64 characters for SHA-256.
    Sha256() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr);
    }
    void update(const char* data, size_t n) { EVP_DigestUpdate(ctx_.get(), data, n); }
    std::string hex() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx_.get(), md, &len);
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < len; ++i) {
            out += digits[md[i] >> 4];
            out += digits[md[i] & 15];
        }
        return out;
    }

  private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx_;
};

// Clears the download-running flag when the download ends, however it ends.
struct FlagGuard {
    // Declared right after the flag is claimed, so every return after that point, early or not,
    // releases the flag.
    std::atomic<bool>& flag;
    ~FlagGuard() { flag.store(false); }
};

// The installer file being written; removed unless kept.
class PartialFile {
  public:
    // Owns the file descriptor and, unless keep was called, deletes the path on destruction, so a
    // failed or rejected download leaves no partial installer behind.
    explicit PartialFile(fs::path path) : path_(std::move(path)) {}
    ~PartialFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!keep_) ::unlink(path_.c_str());
    }
    Status open() {
        // O_EXCL with O_NOFOLLOW fails when anything, a symlink included, is already at the path;
        // 0600 limits the file to its owner.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return io_error(errno);
        return {};
    }
    Status write_all(const char* data, size_t n) {
        // Loops because write may store fewer bytes than asked; an interrupted write is retried.
        while (n > 0) {
            ssize_t w = ::write(fd_, data, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                return io_error(errno);
            }
            data += w;
            n -= static_cast<size_t>(w);
        }
        return {};
    }
    Status close() {
        // fd_ is cleared first, so the destructor never closes the descriptor a second time; an
        // error from close is reported because it can reveal data that failed to reach disk.
        int fd = fd_;
        fd_ = -1;
        if (fd >= 0 && ::close(fd) != 0) return io_error(errno);
        return {};
    }
    void keep() { keep_ = true; }

  private:
    fs::path path_;
    int fd_ = -1;
    bool keep_ = false;
};

Json progress_message(uint64_t received, uint64_t total) {
    Json m = Json::object();
    m["received"] = received;
    m["total"] = total;
    return m;
}

}  // namespace

// The executable path comes from /proc/self/exe and is left empty when it cannot be read, which
// makes installer_kind answer nothing. The temp folder falls back to /tmp.
UpdaterConfig production_config() {
    UpdaterConfig c;
    const std::string host = QN_UPDATE_HOST;
    c.update_base_url.reserve(host.size() + 8);
    c.update_base_url.append("https://").append(host);
    c.product_domain.assign(QN_PRODUCT_DOMAIN);
    c.version = kAppVersion;
    c.os = "linux";
    c.arch = machine_word();
    std::error_code ec;
    c.executable = fs::read_symlink("/proc/self/exe", ec);
    c.temp_dir = fs::temp_directory_path(ec);
    if (ec) c.temp_dir = "/tmp";
    return c;
}

// "version" must be a string. The other keys are optional, and null counts as missing, but a
// present key of the wrong type rejects the whole reply: "size": -1 or "size": 1.5 gives nullopt.
std::optional<Release> parse_release(std::string_view body) {
    auto parsed = parse_json_strict(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& j = *parsed;
    auto it = j.find("version");
    if (it == j.end() || !it->is_string()) return std::nullopt;
    Release r;
    r.version = it->get<std::string>();
    bool ok = true;
    auto opt_string = [&](const char* key, std::optional<std::string>& out) {
        auto f = j.find(key);
        if (f == j.end() || f->is_null()) return;
        if (!f->is_string())
            ok = false;
        else
            out = f->get<std::string>();
    };
    opt_string("url", r.url);
    opt_string("fileName", r.file_name);
    opt_string("type", r.type);
    opt_string("sha256", r.sha256);
    if (auto f = j.find("updateAvailable"); f != j.end() && !f->is_null()) {
        if (!f->is_boolean())
            ok = false;
        else
            r.update_available = f->get<bool>();
    }
    if (auto f = j.find("size"); f != j.end() && !f->is_null()) {
        if (f->is_number_unsigned())
            r.size = f->get<uint64_t>();
        else if (f->is_number_integer() && f->get<int64_t>() >= 0)
            r.size = f->get<uint64_t>();
        else
            ok = false;
    }
    if (!ok) return std::nullopt;
    return r;
}

// Reads the server's {"error": "..."} message, which check_for_update shows in place of a bare
// status.
std::optional<std::string> parse_api_error(std::string_view body) {
    auto parsed = parse_json_strict(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    auto it = parsed->find("error");
    if (it == parsed->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// An "uninstall" file beside the executable means the "run" installer and is checked first.
// Otherwise a path under /usr/ or /opt/ means "deb". Anything else cannot update itself.
std::optional<std::string> installer_kind(const fs::path& executable) {
    if (executable.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::is_regular_file(executable.parent_path() / "uninstall", ec)) return "run";
    const std::string path = executable.string();
    for (const char* prefix : {"/usr/", "/opt/"}) {
        if (path.rfind(prefix, 0) == 0) return "deb";
    }
    return std::nullopt;
}

// The host must equal the domain or end with "." and the domain. With domain "example.com",
// "dl.example.com" passes but "badexample.com" fails, since the character before the match is not
// a dot.
bool download_address_ok(const std::string& url, const std::string& domain) {
    auto parts = parse_url(url);
    if (!parts || parts->scheme != "https" || domain.empty()) return false;
    const std::string d = lower(domain);
    const std::string& h = parts->host;
    if (h == d) return true;
    return h.size() > d.size() + 1 && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
           h[h.size() - d.size() - 1] == '.';
}

std::string user_agent(const UpdaterConfig& c) {
    return "Quillnest/" + c.version + " (" + c.os + "; " + c.arch + ")";
}

// One hundredth of the total, but never under 65536 bytes: a total of 0 gives 65536, and
// 100,000,000 gives 1,000,000.
uint64_t progress_step(uint64_t total) {
    uint64_t hundredth = total / 100;
    return hundredth > 65536 ? hundredth : 65536;
}

Updater::Updater(UpdaterConfig config) : config_(std::move(config)) {}

// A large download gets the stall limit instead of the 60 s whole-request limit.
HttpSettings Updater::http_settings(bool large_download) const {
    HttpSettings s;
    s.user_agent = user_agent(config_);
    s.connect_timeout_s = 15;
    s.timeout_s = 60;
    s.whole_request_limit = !large_download;
    s.ca_file = config_.ca_file;
    s.resolve = config_.resolve;
    return s;
}

// The query gets a type only for a copy that can install itself. The release is stored for
// download_update.
Result<Json> Updater::check_for_update() {
    const auto kind = installer_kind(config_.executable);
    std::string url = config_.update_base_url + "/api/update?os=" + url_encode(config_.os) +
                      "&arch=" + url_encode(config_.arch) +
                      "&current=" + url_encode(config_.version);
    if (kind) url += "&type=" + url_encode(*kind);

    HttpClient client(http_settings(false));
    QN_TRY(HttpReply reply, client.get(url));

    // A non-2xx reply shows the server's own error message when it sent one, and otherwise the
    // status and phrase, such as "(503 Service Unavailable)".
    if (reply.status < 200 || reply.status > 299) {
        if (auto message = parse_api_error(reply.body)) return Error::other(*message);
        std::string status = std::to_string(reply.status);
        const char* phrase = reason_phrase(reply.status);
        if (*phrase) status += std::string(" ") + phrase;
        return Error::other("The update server isn't available right now (" + status + ").");
    }
    auto release = parse_release(reply.body);
    if (!release) return Error::other("The update server sent an unexpected reply.");

    const bool can_install = kind.has_value();
    Json info = Json::object();
    info["currentVersion"] = config_.version;
    info["latestVersion"] = release->version;
    // The server's own flag decides when present; otherwise the versions are compared here.
    info["updateAvailable"] =
        release->update_available.value_or(is_newer_version(release->version, config_.version));
    info["size"] = release->size.value_or(0);
    info["canInstall"] = can_install;
    // A download link is offered only to copies that cannot install themselves, and only when it
    // points at the product domain.
    if (!can_install && release->url &&
        download_address_ok(*release->url, config_.product_domain)) {
        info["downloadUrl"] = *release->url;
    } else {
        info["downloadUrl"] = nullptr;
    }

    QN_CHECK(state_.with([&](UpdaterState::Record& r) -> Status {
        r.release = std::move(*release);
        return {};
    }));
    return info;
}

Status Updater::download_update(Channel* progress) {
    // 1. A stored release (our own copy: a later check does not disturb this download).
    std::optional<Release> stored;
    // Copies the release under the state lock, so a check during the download cannot change it.
    QN_CHECK(state_.with([&](UpdaterState::Record& r) -> Status {
        stored = r.release;
        return {};
    }));
    if (!stored) return Error::other("Check for the latest version first.");
    const Release& release = *stored;

    // 2. A copy that can install.
    const auto kind = installer_kind(config_.executable);
    if (!kind) {
        return Error::other(
            "This copy of Quillnest can't update itself. Install the new version from " +
            config_.product_domain + ".");
    }
    // 3. The offered installer kind is this copy's.
    const std::string offered = release.type.value_or("");
    // A release with no type reads as "" and never matches.
    if (offered != *kind) {
        return Error::other("The server offered a ." + offered +
                            " installer, but this copy was installed with the ." + *kind + ".");
    }
    // 4. The download address.
    const std::string url = release.url.value_or("");
    if (!download_address_ok(url, config_.product_domain)) {
        return Error::other("The update server pointed to an unexpected download address.");
    }
    // 5. A checksum to verify against.
    const std::string expected_sha = lower(release.sha256.value_or(""));
    // Requires exactly 64 hex digits after lower-casing, the length of a SHA-256 digest in hex.
    if (expected_sha.size() != 64 ||
        !std::all_of(expected_sha.begin(), expected_sha.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
        return Error::other(
            "This update has no checksum yet, so it can't be verified. Try again later.");
    }
    // 6. The installer's file name: its last path component, of this copy's kind.
    std::string name = release.file_name.value_or("");
    // Both "/" and "\" count as separators, so only the last component is kept.
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.find('\0') != std::string::npos || lower(name).size() < kind->size() + 1 ||
        !lower(name).ends_with("." + *kind)) {
        return Error::other("The update server sent an invalid file name.");
    }
    // 7. One download at a time.
    bool expected_flag = false;
    // Only the caller that flips the flag from false to true goes on; the guard below clears it on
    // every return.
    if (!state_.downloading.compare_exchange_strong(expected_flag, true)) {
        return Error::other("The update is already downloading.");
    }
    FlagGuard guard{state_.downloading};

    // 8. A fresh download folder, readable by this user only.
    const fs::path dir = config_.temp_dir / "quillnest-update";
    std::error_code ec;
    // Any old folder is removed. mkdir then fails if something is still at that path, so the
    // download never writes into a folder it did not just create.
    fs::remove_all(dir, ec);
    if (::mkdir(dir.c_str(), 0700) != 0) return io_error(errno);
    const fs::path target = dir / name;
    // Forgets any earlier installer before writing, so a failed download leaves none recorded.
    QN_CHECK(state_.with([&](UpdaterState::Record& r) -> Status {
        r.installer.reset();
        return {};
    }));

    // 9–12. Fetch, write, digest and report progress.
    PartialFile file(target);
    Sha256 digest;
    uint64_t total = 0;
    uint64_t received = 0;
    uint64_t last_sent = 0;
    // The step used until on_start learns the length.
    uint64_t step = progress_step(0);
    auto send = [&](uint64_t value) {
        last_sent = value;
        if (progress) progress->send(progress_message(value, total));
    };
    HttpClient client(http_settings(true));
    Status fetched = client.get_stream(
        url,
        [&](std::optional<uint64_t> length) -> Status {
            // The file is created only once the server has answered with a status below 400. The
            // total is the content length, else the published size, else 0.
            QN_CHECK(file.open());
            total = length ? *length : release.size.value_or(0);
            step = progress_step(total);
            send(0);
            return {};
        },
        [&](const char* data, size_t n) -> Status {
            QN_CHECK(file.write_all(data, n));
            digest.update(data, n);
            received += n;
            // Progress goes out at completion or after each step of bytes: for a total of
            // 10,000,000 the step is 100,000.
            if (received == total || received - last_sent >= step) send(received);
            return {};
        });
    // Returning here drops the PartialFile, which deletes what was written.
    if (!fetched) return fetched.error();
    QN_CHECK(file.close());

    // 13. Verify size and checksum.
    const uint64_t published_size = release.size.value_or(0);
    // The size is checked only when one was published; the digest covers exactly the bytes written
    // to the file.
    if ((published_size != 0 && published_size != received) || digest.hex() != expected_sha) {
        return Error::other(
            "The download didn't match the published checksum, so it was discarded. Try again.");
    }
    // 14. Keep it.
    file.keep();
    return state_.with([&](UpdaterState::Record& r) -> Status {
        r.installer = DownloadedInstaller{target, *kind};
        return {};
    });
}

Status Updater::install_update(size_t open_windows, Launcher* launcher,
                               const std::function<void(int)>& exit_process) {
    // Refuses while two or more windows are open.
    if (open_windows >= 2)
        return Error::other("Close your other Quillnest windows first, then try again.");
    QN_CHECK(state_.with([&](UpdaterState::Record& r) -> Status {
        std::error_code ec;
        // The recorded installer must still be a regular file on disk.
        if (!r.installer || !fs::is_regular_file(r.installer->path, ec)) {
            return Error::other("Download the update first.");
        }
        const auto& installer = *r.installer;
        std::vector<std::string> argv;
        if (installer.kind == "deb") {
            // The package goes to the system's package manager, with the administrator's consent.
            argv = {"/usr/bin/pkexec", "/usr/bin/apt-get", "install", "--yes",
                    installer.path.string()};
        } else {
            // Our own installer program: made executable for this user, started with its
            // passive update options.
            if (::chmod(installer.path.c_str(), 0700) != 0) return io_error(errno);
            argv = {installer.path.string(), "/P", "/UPDATE", "/R"};
        }
        if (!launcher) return Error::io("no program launcher is available");
        return launcher->spawn_detached(argv);
    }));
    // Reached only after the launch call has returned.
    exit_process(0);
    return {};
}

}  // namespace qn::updater
