// Reading a regular file together with its status as it was opened, for a scan that
// records what it read (the index's file stamps) without looking the file up twice.
#pragma once

#include <sys/stat.h>

#include <string>

#include "util/atomic_file.h"

namespace qn {

// read_regular_file_at, which also puts the status of the file as opened (before any byte
// is read) in `opened` when `rules.inside` is set and `path` names the file itself rather
// than a link to it; otherwise the st_mode put there is 0.
Result<std::string> read_regular_file_status(int dir_fd, const char* path,
                                             const RegularFileRules& rules, struct ::stat* opened);

}  // namespace qn
