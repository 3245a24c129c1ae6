/*
 * Performs one HTTPS GET through libcurl, which Curl loads at run time on first use and keeps for
 * the process. HttpsGet configures a handle, points both callbacks at a Transfer on its stack,
 * runs the request, then maps libcurl's result code and the flags OnBody set to a TransferError.
 * OnBody passes only a 200 answer's body to the sink and enforces the byte limit. OnProgress
 * forwards counts to the caller and turns its false into a cancel. TransferMessage turns a result
 * into text for the user.
 */
#include "services/https_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

namespace ws {

namespace {

// libcurl is opened on the first download rather than linked: its TLS libraries initialise themselves
// when loaded, which took most of the start-up time of every command that never downloads anything.
struct CurlApi {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    std::string loadError;  // empty when every function was found
};

template <typename F>
bool Resolve(void* library, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(dlsym(library, name));
    // Only the first missing function is reported; the others are still looked up.
    if (!function && error.empty()) error = std::string("libcurl has no function ") + name;
    return function != nullptr;
}

const CurlApi& Curl() {
    // A function-local static, so the library is opened once even with several threads. A failure
    // is kept as well, and every later call returns the same loadError without retrying.
    static const CurlApi api = [] {
        CurlApi a;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            a.loadError = std::string("libcurl (libcurl.so.4) could not be loaded") + (why ? std::string(": ") + why : "");
            return a;
        }
        Resolve(library, "curl_global_init", a.global_init, a.loadError);
        Resolve(library, "curl_easy_init", a.easy_init, a.loadError);
        Resolve(library, "curl_easy_setopt", a.easy_setopt, a.loadError);
        Resolve(library, "curl_easy_perform", a.easy_perform, a.loadError);
        Resolve(library, "curl_easy_getinfo", a.easy_getinfo, a.loadError);
        Resolve(library, "curl_easy_strerror", a.easy_strerror, a.loadError);
        Resolve(library, "curl_easy_cleanup", a.easy_cleanup, a.loadError);
        // Global initialisation runs only when every function was found.
        if (a.loadError.empty()) a.global_init(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return api;
}

// Shared by OnBody and OnProgress through libcurl's user pointer; it lives on HttpsGet's stack for
// the length of easy_perform.
struct Transfer {
    CURL* curl = nullptr;
    const ChunkSink* sink = nullptr;
    const TransferProgress* progress = nullptr;
    int64_t maxBytes = 0;
    int64_t received = 0;
    bool tooLarge = false;
    bool sinkRefused = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    long status = 0;
    Curl().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // The status is read for every chunk, so bodies of redirects and error answers are consumed
    // without reaching the sink or counting toward maxBytes.
    if (status != 200) return n;  // an error page is read and dropped
    // With maxBytes 1000 and 900 received, a chunk of 200 sets tooLarge. Returning less than n
    // makes libcurl end with CURLE_WRITE_ERROR, which HttpsGet tells apart from a sink refusal by
    // these flags.
    if (t->received + int64_t(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (!(*t->sink)(data, n)) {
        t->sinkRefused = true;
        return 0;
    }
    t->received += int64_t(n);
    return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return aborts the transfer as CURLE_ABORTED_BY_CALLBACK; an empty progress
    // function never cancels.
    if (t->progress && *t->progress && !(*t->progress)(int64_t(now), int64_t(total))) return 1;
    return 0;
}

} // namespace

bool IsHttpsUrl(std::string_view url) {
    if (url.size() < 9) return false;
    std::string head(url.substr(0, 8));
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    return head == "https://";
}

std::string JoinUrl(std::string base, std::string_view name) {
    if (base.empty() || base.back() != '/') base += '/';
    static const char* hex = "0123456789ABCDEF";
    // Each byte of a multi-byte character is encoded on its own, and "/" is encoded too, so a name
    // adds exactly one path segment: UTF-8 "ü" gives "%C3%BC".
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            base += char(c);
        } else {
            base += '%';
            base += hex[c >> 4];
            base += hex[c & 0xF];
        }
    }
    return base;
}

TTransferResult HttpsGet(const std::string& url, const THttpsOptions& options, int64_t maxBytes,
                         const ChunkSink& sink, const TransferProgress& progress) {
    TTransferResult result;
    if (!IsHttpsUrl(url)) {
        result.Error = TransferError::NotHttps;
        return result;
    }
    const CurlApi& api = Curl();
    // A failed library load is reported as a transport error with its reason in Detail.
    if (!api.loadError.empty()) {
        result.Error = TransferError::Transport;
        result.Detail = api.loadError;
        return result;
    }
    CURL* curl = api.easy_init();
    if (!curl) {
        result.Error = TransferError::Transport;
        result.Detail = "libcurl could not start a transfer";
        return result;
    }
    Transfer t;
    t.curl = curl;
    t.sink = &sink;
    t.progress = &progress;
    t.maxBytes = maxBytes;
    // libcurl writes its message here during easy_perform, so the buffer must outlive that call;
    // it stays empty when libcurl has nothing to add.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // The first request and every redirect are limited to https, and at most five redirects are
    // followed.
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.CaFile.empty()) api.easy_setopt(curl, CURLOPT_CAINFO, options.CaFile.c_str());
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
    // A speed below one byte per second for StallSeconds ends the transfer as
    // CURLE_OPERATION_TIMEDOUT.
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.StallSeconds);
    // An announced length over maxBytes is refused before the body arrives; OnBody still counts
    // bytes for answers that announce no length.
    api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    api.easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    // libcurl then installs no signal handlers and raises no signals, leaving the program's own
    // signal handling alone.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    api.easy_setopt(curl, CURLOPT_USERAGENT, "Wavesifter update check");
    const CURLcode code = api.easy_perform(curl);
    // The status of the last response, after any redirects; 0 when no answer came.
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
    result.Received = t.received;
    // The error buffer holds more detail than the generic text for the code.
    result.Detail = errorBuffer[0] ? errorBuffer : api.easy_strerror(code);
    api.easy_cleanup(curl);
    switch (code) {
    case CURLE_OK:
        result.Error = result.Status == 200 ? TransferError::None : TransferError::HttpStatus;
        break;
    case CURLE_ABORTED_BY_CALLBACK: result.Error = TransferError::Cancelled; break;
    case CURLE_OPERATION_TIMEDOUT: result.Error = TransferError::TimedOut; break;
    case CURLE_COULDNT_RESOLVE_HOST: result.Error = TransferError::HostNotFound; break;
    case CURLE_UNSUPPORTED_PROTOCOL: result.Error = TransferError::NotHttps; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: result.Error = TransferError::Certificate; break;
    case CURLE_FILESIZE_EXCEEDED: result.Error = TransferError::TooLarge; break;
    case CURLE_PARTIAL_FILE: result.Error = TransferError::Truncated; break;
    case CURLE_WRITE_ERROR:
        // OnBody's flags separate the byte limit and a refusing sink from other write errors.
        result.Error = t.tooLarge ? TransferError::TooLarge : t.sinkRefused ? TransferError::WriteFailed
                                                                            : TransferError::Transport;
        break;
    default: result.Error = TransferError::Transport; break;
    }
    return result;
}

UserMessage TransferMessage(const TTransferResult& r, const std::string& url) {
    UserMessage m{"Communication error", "", MessageType::Error};
    switch (r.Error) {
    case TransferError::None:
    case TransferError::HttpStatus:
        // None and HttpStatus are both reported by status: 404 and 301 as an invalid URL, any
        // other, 200 included, as an unknown error with its code.
        if (r.Status == 404 || r.Status == 301) {
            m.Caption = "Invalid URL";
            m.Text = "The URL provided is incorrect, or the file has been moved";
        } else {
            m.Caption = "Unknown error occured";
            m.Text = "Unable to complete requested operation (HTTP status " + std::to_string(r.Status) + ")";
        }
        break;
    case TransferError::Cancelled: m.Caption = "Update cancelled"; m.Text = "The transfer was cancelled"; break;
    case TransferError::TimedOut: m.Text = "Operation timed out"; break;
    case TransferError::HostNotFound: m.Text = "Host not found"; break;
    case TransferError::NotHttps:
        m.Text = "Only https:// addresses are used; the server or one of its redirects named another kind of address";
        break;
    case TransferError::Certificate: m.Text = "The server's certificate could not be verified: " + r.Detail; break;
    case TransferError::TooLarge:
        m.Caption = "Invalid data";
        m.Text = "The server sent more bytes than the version list announced";
        break;
    case TransferError::Truncated: m.Text = "The connection ended before the whole file arrived"; break;
    case TransferError::WriteFailed: m.Caption = "Update error"; m.Text = "The received bytes could not be written"; break;
    case TransferError::Transport: m.Text = "Socket error: " + r.Detail; break;
    }
    m.Text += "\n" + url;
    return m;
}

} // namespace ws
