#include "services/https_client.h"

#include <curl/curl.h>

#include <mutex>

namespace ws {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) return n;  // an error page is read and dropped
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
    InitCurlOnce();
    CURL* curl = curl_easy_init();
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
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.CaFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.StallSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Wavesifter update check");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
    result.Received = t.received;
    result.Detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    curl_easy_cleanup(curl);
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
