// What the frontmatter writer and the fast reader share about scalars: which texts are
// written plain and which need escapes, so the fast reader accepts exactly the writer's forms.
#pragma once

#include <string_view>

namespace qn::notes::detail {

// A text written as a plain scalar: it starts with a letter, holds only letters, digits
// and a few safe marks, and is not a word YAML readers take for a boolean or null.
bool plain_is_safe(std::string_view s);
// A text that a single-quoted scalar cannot hold as it is (control characters, line and
// paragraph separators, the byte-order mark) or that is not UTF-8.
bool needs_escapes(std::string_view s);

}  // namespace qn::notes::detail
