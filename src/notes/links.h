// Links between pages and embedded attachments, found in page bodies whenever asked
// (nothing is stored): a page link is "quillnest://<id>", an attachment a path beginning
// "assets/" in a Markdown image or an HTML src attribute. Also the saved layout of the
// link graph view (graph-layout.json beside settings.json).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

namespace qn::notes {

inline constexpr std::string_view kLinkScheme = "quillnest://";

// Ids linked from `body`, first appearance first, without duplicates and without `own_id`.
std::vector<std::string> extract_links(std::string_view body, std::string_view own_id);

// Attachment paths ("assets/…") embedded in `body`: Markdown images first, then HTML
// sources not already found.
std::vector<std::string> extract_attachments(std::string_view body);

// True when `body` links to `id` exactly: "quillnest://" + id followed by the end of the
// body or a character that is not a letter, digit, "-" or "_". Any thread.
bool links_to(std::string_view body, std::string_view id);

// The saved layout text, or "" when there is none. Any thread.
Result<std::string> load_graph_layout(const std::filesystem::path& file);

// Replaces the layout atomically; "" deletes it. Text that is not JSON, or longer than
// 16 MiB, fails with "Invalid graph layout." and leaves the old file. Any thread.
Status save_graph_layout(const std::filesystem::path& file, std::string_view json);

}  // namespace qn::notes
