// Rendering of error kinds into the user-facing messages.
#include "util/error.h"

namespace qn {

std::string Error::message() const {
    switch (kind_) {
        case Kind::Io: return "File system error: " + detail_;
        case Kind::Yaml: return "Note format error: " + detail_;
        case Kind::Db: return "Database error: " + detail_;
        case Kind::NotFound: return "Note not found: " + detail_;
        case Kind::Validation:
        case Kind::Other: return detail_;
    }
    return detail_;
}

}  // namespace qn
