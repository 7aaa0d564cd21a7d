// Commands of the link graph: backlinks of a page, the whole graph, and the saved layout
// of the graph view. They run on the worker pool; the listing takes the database lock,
// the file reads run without it.
#pragma once

#include <string>

#include "commands/registry.h"
#include "notes/note.h"

namespace qn::links_commands {

struct IdArgs {
    std::string id;
    static IdArgs decode(const ArgReader& r) { return {r.str("id")}; }
};
struct SaveLayoutArgs {
    std::string json;
    static SaveLayoutArgs decode(const ArgReader& r) { return {r.str("json")}; }
};

// Pages whose body links to `id`, newest first. Unreadable notes are left out.
Result<std::vector<notes::NoteSummary>> find_backlinks(AppState& app, const std::string& id);
// One entry per indexed note with the links and attachments of its body.
Result<JsonText> link_graph(AppState& app);

Result<JsonText> find_backlinks_command(CommandContext& ctx, IdArgs args);
Result<JsonText> get_link_graph(CommandContext& ctx, NoArgs);
Result<Json> load_graph_layout(CommandContext& ctx, NoArgs);
Result<Json> save_graph_layout(CommandContext& ctx, SaveLayoutArgs args);

}  // namespace qn::links_commands
