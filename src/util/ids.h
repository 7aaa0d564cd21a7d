// Fresh identifiers and timestamps.
#pragma once

#include <chrono>
#include <string>

namespace qn {

// A random version-4 UUID, lower-case hyphenated, 36 characters, from the system's
// cryptographic random source. Any thread.
std::string new_uuid_v4();

// The current UTC time truncated to whole seconds as "YYYY-MM-DDTHH:MM:SSZ". Any thread.
std::string now_timestamp();

// Formats a point in time (whole seconds, UTC) in the same 20-character form.
std::string format_timestamp(std::chrono::system_clock::time_point t);

// Fills `buf` with cryptographically random bytes.
void random_bytes(void* buf, size_t n);

}  // namespace qn
