// The one executable and its ways in: the desktop app, browser mode (`serve`) and
// invoke mode (`invoke`).
#include <cstring>
#include <iostream>

#include "lib/invoke.h"
#include "ocr/ocr.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "invoke") == 0) {
        return qn::run_invoke(argc - 2, argv + 2);
    }
    if (argc >= 2 && std::strcmp(argv[1], "ocr-worker") == 0) {
        return qn::ocr::run_worker(argc - 2, argv + 2);
    }
    std::cerr << "usage: quillnest invoke COMMAND [JSON-ARGS]\n";
    return 2;
}
