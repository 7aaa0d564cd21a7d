// This application's version and the comparison of release versions ("v1.2" equals
// "1.2.0"; "1.10.0" is newer than "1.9.3").
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qn::updater {

// The version this build reports to the update server and in `currentVersion`.
inline constexpr const char* kAppVersion = QN_VERSION;  // the project version in CMakeLists.txt

// The numeric parts of a version: white space trimmed, leading "v"/"V" stripped, split
// at ".", each part an unsigned number (optional leading "+"), anything else counting as 0.
std::vector<uint64_t> version_parts(std::string_view version);

// True when `latest` is newer than `current` (missing parts count as 0). Any thread.
bool is_newer_version(std::string_view latest, std::string_view current);

}  // namespace qn::updater
