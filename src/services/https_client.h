#pragma once
// Downloads over HTTPS with libcurl: HTTPS only (redirects too), peer and host verified, connect and
// stall time-outs, a size limit, progress and cancel. One call is one request on its own connection.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/user_interface.h"

namespace ws {

struct THttpsOptions {
    std::string CaFile;            // certificates to trust instead of the system's; empty: the system's
    long ConnectTimeoutMs = 3000;
    long StallSeconds = 2;         // a transfer that receives nothing for this long ends as timed out
};

enum class TransferError {
    None,
    Cancelled,     // the progress callback asked to stop
    HttpStatus,    // the server answered with a status other than 200
    TimedOut,      // connect or stall time-out
    HostNotFound,
    NotHttps,      // the address, or a redirect, is not https://
    Certificate,   // the server's certificate could not be verified
    TooLarge,      // more bytes than allowed
    Truncated,     // the connection ended before the announced length
    WriteFailed,   // the receiver refused the bytes (a full disk)
    Transport,     // any other failure of the connection
};

struct TTransferResult {
    TransferError Error = TransferError::None;
    long Status = 0;        // the last HTTP status seen, 0 when none
    int64_t Received = 0;   // body bytes handed to the sink
    std::string Detail;     // libcurl's own words, for the message
    bool Ok() const { return Error == TransferError::None && Status == 200; }
};

// Receives the body piece by piece; false stops the transfer (WriteFailed).
using ChunkSink = std::function<bool(const char* data, size_t size)>;
// received and total (0 when unknown) body bytes; false cancels.
using TransferProgress = std::function<bool(int64_t received, int64_t total)>;

// GET url. Only a 200 answer's body reaches the sink, at most maxBytes of it.
TTransferResult HttpsGet(const std::string& url, const THttpsOptions& options, int64_t maxBytes,
                         const ChunkSink& sink, const TransferProgress& progress = {});

// base + name, with the name's characters other than letters, digits and "-._~" percent-encoded
// (a blank becomes "%20"). base ends with "/" or gets one.
std::string JoinUrl(std::string base, std::string_view name);
bool IsHttpsUrl(std::string_view url);

// The message box for a failed transfer: "Invalid URL" for 404 and 301, "Communication error" for the
// connection, and so on. url is named on a line of its own.
UserMessage TransferMessage(const TTransferResult& result, const std::string& url);

} // namespace ws
