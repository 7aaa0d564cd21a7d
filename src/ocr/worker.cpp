// The recognition worker process: limits itself, reads the picture from stdin, decodes
// it with Leptonica, recognises it with Tesseract and writes the lines as JSON.
#include <leptonica/allheaders.h>
#include <sys/resource.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "ocr/ocr.h"

namespace qn::ocr {

namespace fs = std::filesystem;

namespace {

// Writes the whole serialized answer to stdout, retrying after short writes and interrupts.
// Returns 1 only if stdout fails and 0 otherwise; this becomes the worker's exit code, for error
// answers too.
int answer(const Json& j) {
    std::string text = to_json_text(j);
    const char* p = text.data();
    size_t n = text.size();
    while (n > 0) {
        ssize_t w = ::write(1, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

// An error answer still exits 0 once written. The host tells errors apart by the "error" key, not
// by the exit status.
int fail(const std::string& message) {
    return answer(Json{{"error", message}});
}

// A folder that cannot be listed counts as having no language files, because the error goes into
// `ec` instead of being thrown.
bool has_language_files(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".traineddata") return true;
    }
    return false;
}

// The folder of Tesseract's language files: TESSDATA_PREFIX when set (the folder itself
// or its "tessdata" subfolder, as Tesseract reads it), else the first system folder.
std::optional<fs::path> tessdata_dir() {
    std::error_code ec;
    // The tessdata subfolder is used only when it holds language files and the folder itself does
    // not. In every other case the folder is returned as given, even if it is empty.
    if (const char* p = std::getenv("TESSDATA_PREFIX"); p && *p) {
        const fs::path sub = fs::path(p) / "tessdata";
        if (!has_language_files(p) && has_language_files(sub)) return sub;
        return fs::path(p);
    }
    // The first of these folders that holds any .traineddata file wins.
    for (const char* p :
         {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
          "/usr/share/tessdata", "/usr/local/share/tessdata"}) {
        if (has_language_files(p)) return fs::path(p);
    }
    return std::nullopt;
}

std::vector<std::string> installed_languages(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // osd.traineddata is left out, so it is never offered as a recognition language.
        if (e.path().extension() == ".traineddata" && e.path().stem() != "osd") {
            out.push_back(e.path().stem().string());
        }
    }
    return out;
}

// The order matters because choose_languages keeps it. LANGUAGE's entries come first, then LC_ALL,
// LC_MESSAGES and LANG. An empty piece between colons stays an empty name, which maps to no
// language.
std::vector<std::string> locale_names() {
    std::vector<std::string> out;
    if (const char* l = std::getenv("LANGUAGE"); l && *l) {
        std::string s = l;
        size_t start = 0;
        // Testing `start <= size` lets a trailing colon yield one final empty entry before the
        // loop breaks.
        while (start <= s.size()) {
            size_t colon = s.find(':', start);
            out.push_back(
                s.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* l = std::getenv(v); l && *l) out.emplace_back(l);
    }
    return out;
}

// Reads little-endian fields. The callers' 54-byte minimum covers every fixed offset read here,
// the highest being 46 through 49.
uint32_t le32(const std::string& d, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}
uint16_t le16(const std::string& d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1])
                                                                   << 8);
}
void put32(std::string& d, uint32_t v) {
    for (int i = 0; i < 4; ++i) d += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& d, uint16_t v) {
    d += static_cast<char>(v & 0xff);
    d += static_cast<char>(v >> 8);
}

// Leptonica reads only uncompressed BMP files; run-length encoded ones (RLE8, RLE4, as
// many tools write 8- and 4-bit pictures) are expanded here into an uncompressed 8-bit
// BMP. Answers nullopt when `d` is not such a file or is damaged.
std::optional<std::string> expand_rle_bmp(const std::string& d) {
    // 54 bytes is the 14-byte file header plus a 40-byte info header, the least the fields read
    // below need.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
    const uint32_t offset = le32(d, 10), header = le32(d, 14);
    const int32_t width = static_cast<int32_t>(le32(d, 18)),
                  height = static_cast<int32_t>(le32(d, 22));
    const uint16_t bpp = le16(d, 28);
    const uint32_t compression = le32(d, 30);
    uint32_t colours = le32(d, 46);
    // Only the two run-length cases go further: compression 1 with 8 bits per pixel, or
    // compression 2 with 4. A negative, top-down height is rejected just below.
    if (header < 40 || !((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4)))
        return std::nullopt;
    // Capping the picture at 2^28 pixels keeps the output buffer to at most 2^28 bytes plus up to
    // three bytes of padding per row, checked before allocating.
    if (width <= 0 || height <= 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > (1ull << 28)) {
        return std::nullopt;
    }
    // A palette count of zero, or one larger than the bit depth allows, means the full 256 or 16
    // entries.
    if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
    // The palette follows the info header, whose stored size may be larger than 40.
    const size_t palette_at = 14 + static_cast<size_t>(header);
    if (palette_at + 4 * static_cast<size_t>(colours) > d.size() || offset > d.size())
        return std::nullopt;

    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // Rows of the 8-bit output are padded to a multiple of four bytes, so width 5 gives a stride
    // of 8.
    const size_t stride = (w + 3) & ~size_t{3};
    std::string pixels(stride * h, '\0');
    size_t x = 0, y = 0, pos = offset;
    // Pixels outside the picture are dropped, so a run longer than its row, or a delta past the
    // edge, writes nothing out of bounds.
    auto put = [&](uint8_t index) {
        if (x < w && y < h) pixels[y * stride + x] = static_cast<char>(index);
        ++x;
    };
    // Records are byte pairs. A nonzero count repeats the value. A zero count is an escape: 0 ends
    // a row, 1 ends the picture, 2 moves by dx,dy, and 3 or more starts that many literal pixels.
    // Input that ends early leaves the rest of the picture as index 0.
    while (pos + 1 < d.size() && y < h) {
        const uint8_t count = static_cast<uint8_t>(d[pos]),
                      value = static_cast<uint8_t>(d[pos + 1]);
        pos += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // In RLE4 the value byte holds two pixels, used in turn with the high nibble
                // first. Count 5 with 0xAB gives A,B,A,B,A.
                put(bpp == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 15));
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (pos + 1 >= d.size()) return std::nullopt;
            x += static_cast<uint8_t>(d[pos]);
            y += static_cast<uint8_t>(d[pos + 1]);
            pos += 2;
        } else {
            // Literal runs take one byte per pixel in RLE8 and half a byte in RLE4, rounded up, so
            // 5 RLE4 pixels use 3 bytes.
            const size_t bytes = bpp == 8 ? value : (value + 1u) / 2;
            if (pos + bytes > d.size()) return std::nullopt;
            for (unsigned i = 0; i < value; ++i) {
                const uint8_t b = static_cast<uint8_t>(d[pos + (bpp == 8 ? i : i / 2)]);
                put(bpp == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 15));
            }
            // Literal runs are padded to an even byte count, so 3 bytes advance `pos` by 4.
            pos += bytes + (bytes & 1);
        }
    }
    // Builds an uncompressed BMP: the file header, a 40-byte info header with 8 bits and
    // compression 0, the original palette, then the rows in the same bottom-up order they were
    // decoded in.
    std::string out = "BM";
    const uint32_t data_at = 14 + 40 + 4 * colours;
    put32(out, data_at + static_cast<uint32_t>(pixels.size()));
    put32(out, 0);
    put32(out, data_at);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(pixels.size()));
    // The two resolution fields are copied from the source header unchanged.
    put32(out, le32(d, 38));
    put32(out, le32(d, 42));
    put32(out, colours);
    put32(out, 0);
    out.append(d, palette_at, 4 * static_cast<size_t>(colours));
    out += pixels;
    return out;
}

// A build with AddressSanitizer reserves terabytes of address space for its shadow memory
// before anything runs, so no limit on the address space could hold there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

// Reads flag/value pairs starting at argv[0]. Pairs with other keys are ignored, and a value of 0
// or one that does not parse leaves that limit unset. Soft and hard limits are set equal, so the
// worker cannot raise them afterwards.
void apply_limits(int argc, char** argv) {
    for (int i = 0; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        rlim_t value = std::strtoull(argv[i + 1], nullptr, 10);
        if (value == 0) continue;
        rlimit lim{value, value};
        // RLIMIT_AS makes allocations beyond the limit fail inside the worker. RLIMIT_CPU makes
        // the kernel send SIGXCPU once the CPU time is used up.
        if (key == "--memory" && kLimitAddressSpace) setrlimit(RLIMIT_AS, &lim);
        if (key == "--seconds") setrlimit(RLIMIT_CPU, &lim);
    }
}

}  // namespace

int run_worker(int argc, char** argv) {
    apply_limits(argc, argv);
    std::string input;
    char buf[1 << 16];
    while (true) {
        // Reads stdin until end of file, which comes when the host half-closes its socket.
        ssize_t r = ::read(0, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        input.append(buf, static_cast<size_t>(r));
    }
    if (input.empty()) return fail("OCR failed: the picture is empty");

    // Turns off Leptonica's own messages.
    setMsgSeverity(L_SEVERITY_NONE);
    // pixDestroy takes the pointer's address, hence the lambda. The later reset keeps this same
    // deleter.
    std::unique_ptr<Pix, void (*)(Pix*)> pix(
        pixReadMem(reinterpret_cast<const l_uint8*>(input.data()), input.size()),
        [](Pix* p) { pixDestroy(&p); });
    if (!pix) {
        // The RLE expansion is tried only when Leptonica rejected the data as it came.
        if (auto expanded = expand_rle_bmp(input)) {
            pix.reset(
                pixReadMem(reinterpret_cast<const l_uint8*>(expanded->data()), expanded->size()));
        }
    }
    if (!pix) return fail("OCR failed: the data is not a picture in a format that can be read");

    auto dir = tessdata_dir();
    // With no tessdata folder the language list is empty, so the worker answers before `dir` is
    // dereferenced below.
    std::string languages = dir ? choose_languages(locale_names(), installed_languages(*dir)) : "";
    if (languages.empty()) return fail(no_language_message());

    tesseract::TessBaseAPI api;
    if (api.Init(dir->c_str(), languages.c_str()) != 0) {
        return fail("OCR failed: the recognition engine could not load the languages " + languages);
    }
    // Sends Tesseract's debug output to /dev/null, keeping it out of stdout, which carries the
    // answer.
    api.SetVariable("debug_file", "/dev/null");
    api.SetImage(pix.get());
    if (api.Recognize(nullptr) != 0) return fail("OCR failed: the picture could not be recognised");

    std::vector<OcrLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    // Walks the results word by word. At the start of each text line, `finish` closes the previous
    // line and that line's full text is fetched.
    if (it && !it->Empty(tesseract::RIL_WORD)) {
        std::string text;
        std::vector<WordBox> words;
        bool open = false;
        // `open` makes a second call harmless. A line is kept only with at least one word box and
        // text that is not all white space.
        auto finish = [&] {
            if (!open) return;
            open = false;
            bool blank = text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
            if (words.empty() || blank) return;
            lines.push_back(line_box(text, words));
        };
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                finish();
                std::unique_ptr<char[]> t(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                text = t ? t.get() : "";
                // The engine ends each line with a line break; it is not part of the text.
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                words.clear();
                open = true;
            }
            int l, t, r, b;
            // A word without a box still shows up in the line's text, but adds nothing to its
            // rectangle.
            if (it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b)) {
                words.push_back({static_cast<float>(l), static_cast<float>(t),
                                 static_cast<float>(r - l), static_cast<float>(b - t)});
            }
        } while (it->Next(tesseract::RIL_WORD));
        // Closes the last line, which no later line start would finish.
        finish();
    }
    // A picture with no recognised words still gets a success answer with an empty lines array.
    api.End();
    return answer(Json{{"lines", lines_to_json(lines)}});
}

}  // namespace qn::ocr
