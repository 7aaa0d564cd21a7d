// Starting the application when the user signs in. On this platform the entry is the XDG
// autostart file `$XDG_CONFIG_HOME/autostart/quillnest.desktop` (default `~/.config`);
// the interface keeps the three operations the commands use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "util/error.h"

namespace qn {

class Autostart {
public:
    virtual ~Autostart() = default;
    virtual Result<bool> is_enabled() = 0;
    virtual Status enable() = 0;
    virtual Status disable() = 0;
};

// The XDG autostart entry. The entry starts `executable` (the running program by default).
// Errors are Io with the system's text. Any thread.
class XdgAutostart : public Autostart {
public:
    explicit XdgAutostart(std::optional<std::filesystem::path> executable = std::nullopt);
    Result<bool> is_enabled() override;
    Status enable() override;
    Status disable() override;

    // Where the entry lives, from the environment at the time of the call.
    static Result<std::filesystem::path> entry_path();
    // The text of the entry for an executable.
    static std::string entry_text(const std::filesystem::path& executable);

private:
    std::optional<std::filesystem::path> executable_;
};

}  // namespace qn
