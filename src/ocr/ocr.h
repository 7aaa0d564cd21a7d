// Text recognition in pictures. Recognition runs in a child process of our own
// executable (`quillnest ocr-worker`) with one OpenMP thread and limits on time and
// memory, so a damaged or huge picture cannot take the host down; several may run at
// once. The child decodes the picture with Leptonica and recognises it with Tesseract
// in the languages of the user's locale that are installed (English otherwise).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "util/error.h"
#include "util/json.h"

namespace qn::ocr {

// One recognised line; its box holds the boxes of all its words, in pixels of the
// decoded picture.
struct OcrLine {
    std::string text;
    float x = 0, y = 0, width = 0, height = 0;
};

// A word's bounding rectangle.
struct WordBox {
    float left, top, width, height;
};

// The smallest rectangle holding every word box (running min/max from the largest
// finite float; a NaN coordinate never replaces a number). Any thread.
OcrLine line_box(std::string text, const std::vector<WordBox>& words);

// The JSON form of lines, keys text, x, y, width, height.
Json lines_to_json(const std::vector<OcrLine>& lines);

// The message when no recognition language is installed.
const char* no_language_message();

// The Tesseract languages to use ("deu+fra"): those of the locale variables
// (LANGUAGE's list, then LC_ALL, LC_MESSAGES, LANG) that are in `installed`, else "eng"
// when installed, else "".
std::string choose_languages(const std::vector<std::string>& locales,
                             const std::vector<std::string>& installed);

struct OcrOptions {
    std::filesystem::path worker;  // the executable with the ocr-worker mode
    std::chrono::seconds timeout{120};
    uint64_t memory_limit_bytes = 4ull << 30;
};

// Options for this process: the worker is the running executable itself.
OcrOptions default_options();

// Recognises the encoded picture `data` in a worker process. Blocks; any thread.
Result<std::vector<OcrLine>> recognize(const std::vector<uint8_t>& data, const OcrOptions& options);

// The worker's side: reads the picture on stdin, answers JSON on stdout
// ({"lines":[...]} or {"error":"message"}). `argv` holds its limits
// (--memory BYTES --seconds N). Returns the exit code.
int run_worker(int argc, char** argv);

}  // namespace qn::ocr
