// libcurl behind the updater's HTTP client.
#include "updater/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace qn::updater {

namespace {

// libcurl's global setup must run once per process before any easy handle is created; call_once
// keeps it to one run even when clients are built on several threads.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// These codes mean the server was never reached, and they get the single user-facing "couldn't
// reach" message.
bool is_unreachable(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_OPERATION_TIMEDOUT:
            return true;
        default:
            return false;
    }
}

// Any other failure shows libcurl's detailed message when the error buffer was filled, and
// otherwise its generic text for the code.
Error transport_error(CURLcode code, const char* errbuf) {
    if (is_unreachable(code)) return Error::other(kUnreachableMessage);
    std::string text = errbuf && *errbuf ? errbuf : curl_easy_strerror(code);
    return Error::other("Update failed: " + text);
}

// Connects libcurl's write callback to get_stream's two callbacks. It holds pointers to the
// caller's std::function objects, which live for the whole of curl_easy_perform. callback_error
// keeps a callback's own error, so get_stream can return it in place of libcurl's generic write
// error.
struct StreamState {
    CURL* curl = nullptr;
    const std::function<Status(std::optional<uint64_t>)>* on_start = nullptr;
    const std::function<Status(const char*, size_t)>* on_chunk = nullptr;
    bool started = false;
    std::optional<Error> callback_error;

    // Runs on_start at most once. The content length is read from libcurl once headers have
    // arrived; -1 (unknown) becomes nullopt.
    bool start() {
        if (started) return true;
        started = true;
        curl_off_t length = -1;
        std::optional<uint64_t> known;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0) {
            known = static_cast<uint64_t>(length);
        }
        Status s = (*on_start)(known);
        if (!s) callback_error = s.error();
        return s.ok();
    }
};

// Calls start before the first chunk, so on_start always comes before on_chunk. Returning
// CURL_WRITEFUNC_ERROR makes libcurl abort the transfer.
size_t stream_write(char* data, size_t size, size_t count, void* user) {
    auto* st = static_cast<StreamState*>(user);
    size_t n = size * count;
    if (!st->start()) return CURL_WRITEFUNC_ERROR;
    if (n == 0) return 0;
    Status s = (*st->on_chunk)(data, n);
    if (!s) {
        st->callback_error = s.error();
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

// Returning the full byte count tells libcurl the data was taken and the transfer goes on.
size_t collect_write(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

// curl_ stays null when curl_easy_init fails; get and get_stream check for this and return an
// error rather than use the handle.
HttpClient::HttpClient(HttpSettings settings) : curl_(nullptr), settings_(std::move(settings)) {
    global_init();
    curl_ = curl_easy_init();
}

HttpClient::~HttpClient() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

namespace {

// Applies the settings shared by every request; returns the resolve list to free.
curl_slist* configure(CURL* c, const HttpSettings& s, const std::string& url, char* errbuf) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Stops libcurl from using signals, which a program with several threads cannot safely share
    // for timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, s.user_agent.c_str());
    // Only https is allowed, for the first request and for every redirect it follows, with up to
    // 10 redirects.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, s.connect_timeout_s);
    // With whole_request_limit the entire transfer must finish within timeout_s. Without it, the
    // transfer only fails after staying below 1 byte per second for timeout_s seconds, so a long
    // download that keeps moving is never cut off.
    if (s.whole_request_limit) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT, s.timeout_s);
    } else {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, s.timeout_s);
    }
    if (!s.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.ca_file.c_str());
    curl_slist* resolve = nullptr;
    // Each entry pins a host:port to an address. The list must outlive the transfer, so it is
    // returned for the caller to free after curl_easy_perform.
    for (const auto& r : s.resolve) resolve = curl_slist_append(resolve, r.c_str());
    if (resolve) curl_easy_setopt(c, CURLOPT_RESOLVE, resolve);
    return resolve;
}

}  // namespace

// Collects the whole body into the reply and reads the status only after the transfer succeeded.
Result<HttpReply> HttpClient::get(const std::string& url) {
    if (!curl_) return Error::other("Update failed: the HTTP client could not be created");
    CURL* c = static_cast<CURL*>(curl_);
    char errbuf[CURL_ERROR_SIZE] = {0};
    HttpReply reply;
    curl_slist* resolve = configure(c, settings_, url, errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    CURLcode code = curl_easy_perform(c);
    curl_slist_free_all(resolve);
    // Clears the option after the list is freed, so the reused handle does not keep a pointer to
    // it.
    curl_easy_setopt(c, CURLOPT_RESOLVE, nullptr);
    if (code != CURLE_OK) return transport_error(code, errbuf);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

Status HttpClient::get_stream(const std::string& url,
                              const std::function<Status(std::optional<uint64_t>)>& on_start,
                              const std::function<Status(const char*, size_t)>& on_chunk) {
    if (!curl_) return Error::other("Update failed: the HTTP client could not be created");
    CURL* c = static_cast<CURL*>(curl_);
    char errbuf[CURL_ERROR_SIZE] = {0};
    StreamState st;
    st.curl = c;
    st.on_start = &on_start;
    st.on_chunk = &on_chunk;
    curl_slist* resolve = configure(c, settings_, url, errbuf);
    // A status of 400 or more now ends the transfer as an error before the write callback sees any
    // body.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, stream_write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &st);
    // Asks libcurl for reads of up to 256 KiB, so on_chunk is called with larger pieces.
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024L);
    CURLcode code = curl_easy_perform(c);
    curl_slist_free_all(resolve);
    curl_easy_setopt(c, CURLOPT_RESOLVE, nullptr);
    // The callback error is checked first, because an aborted callback also makes
    // curl_easy_perform fail with a write error.
    if (st.callback_error) return *st.callback_error;
    if (code != CURLE_OK) return transport_error(code, errbuf);
    // With an empty body the write callback never ran, so on_start is called here to keep its
    // promise of exactly one call.
    if (!st.start()) return *st.callback_error;
    return {};
}

// Keeps ASCII letters, digits and "-._~" as they are and writes every other byte as %XX in
// upper-case hex. For example "a b/é" becomes "a%20b%2F%C3%A9".
std::string url_encode(const std::string& value) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char ch : value) {
        if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

// CURLU_NON_SUPPORT_SCHEME lets URLs with any scheme parse, so callers can reject a scheme by
// comparing it rather than get nothing back. Scheme and host are lower-cased for those
// comparisons.
std::optional<UrlParts> parse_url(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<UrlParts> out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            UrlParts p{scheme, host};
            for (auto* s : {&p.scheme, &p.host}) {
                std::transform(s->begin(), s->end(), s->begin(), [](unsigned char ch) {
                    return static_cast<char>(std::tolower(ch));
                });
            }
            out = p;
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return out;
}

// Unlisted codes such as 499 answer "", and the caller then shows the number alone.
const char* reason_phrase(long status) {
    switch (status) {
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 200:
            return "OK";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 418:
            return "I'm a teapot";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 423:
            return "Locked";
        case 424:
            return "Failed Dependency";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 506:
            return "Variant Also Negotiates";
        case 507:
            return "Insufficient Storage";
        case 508:
            return "Loop Detected";
        case 510:
            return "Not Extended";
        case 511:
            return "Network Authentication Required";
        default:
            return "";
    }
}

}  // namespace qn::updater
