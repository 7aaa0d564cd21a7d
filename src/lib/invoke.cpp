// Invoke mode: one command from the command line.
#include "lib/invoke.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "commands/dispatcher.h"
#include "lib/locations.h"
#include "lib/setup.h"
#include "util/atomic_file.h"

namespace qn {

namespace {

// Channel messages are printed as JSON lines on stderr.
class StderrChannel : public Channel {
public:
    void send(const Json& message) override { std::cerr << to_json_text(message) << '\n'; }
};

// Writes to stdout; the first failure's reason is kept for the end.
int print_error = 0;
void print(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && !print_error)
        print_error = errno ? errno : EIO;
}

// A command line that cannot be understood exits with 2; a command that cannot run (its
// arguments are not JSON, its body cannot be read, it fails) with 1.
int usage() {
    std::cerr << "usage: quillnest invoke COMMAND [JSON-ARGS] [--body FILE] [--header NAME=VALUE]...\n";
    return 2;
}

}  // namespace

int run_invoke(int argc, char** argv, const Services& services) {
    if (argc < 1) return usage();
    Request request;
    request.command = argv[0];
    request.channel = std::make_shared<StderrChannel>();
    std::optional<std::string> body_file;
    std::map<std::string, std::string> headers;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--body" && i + 1 < argc) {
            body_file = argv[++i];
        } else if (a == "--header" && i + 1 < argc) {
            std::string h = argv[++i];
            auto eq = h.find('=');
            if (eq == std::string::npos) return usage();
            std::string name = h.substr(0, eq);
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            headers[name] = h.substr(eq + 1);
        } else if (i == 1) {
            auto parsed = parse_json_strict(a);
            if (!parsed) {
                std::cerr << "The arguments are not valid JSON: " << parsed.error().message() << '\n';
                return 1;
            }
            request.args = std::move(*parsed);
        } else {
            return usage();
        }
    }
    if (body_file) {
        auto bytes = read_file(*body_file);
        if (!bytes) {
            std::cerr << bytes.error().message() << '\n';
            return 1;
        }
        request.raw = RawBody{std::vector<uint8_t>(bytes->begin(), bytes->end()), headers};
    }

    auto app = setup_logging_to_stderr();
    if (!app) return 1;
    Dispatcher dispatcher(app, services);
    // A long answer is written out as the command produces it (never held whole); one
    // written as text is printed as it is: reading a long list back into a JSON tree would
    // cost more time and memory than the command itself.
    request.write_answer = [](std::string_view piece) { print(piece); };
    Response r = dispatcher.call_for_text(std::move(request));
    if (!r.ok) {
        std::cerr << r.message << '\n';
        return 1;
    }
    if (!r.written) {
        if (r.is_text) print(r.text);
        else print(r.payload_text());
    }
    print("\n");
    if (std::fflush(stdout) != 0 && !print_error) print_error = errno ? errno : EIO;
    if (print_error) {
        std::cerr << "The answer could not be written: " << std::strerror(print_error) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace qn
