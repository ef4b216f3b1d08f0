#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::bridge {

// A request the loopback upload endpoint turns away, with the HTTP status and the text the page
// reads from the answer.
struct UploadRefused : std::runtime_error {
    UploadRefused(int httpStatus, const std::string& text)
        : std::runtime_error(text), status(httpStatus) {}
    int status;
};

// What the upload endpoint needs from an HTTP/1.1 request head.
struct UploadRequestHead {
    std::string method;
    std::string target;
    std::optional<std::string> origin;
    std::optional<std::uint64_t> contentLength;
    bool hasTransferEncoding = false;
    std::size_t length = 0; // bytes of the head, its closing blank line included
};

inline constexpr std::size_t kMaxUploadHeadSize = 16 * 1024;

// The head at the start of `received`, or nothing while its blank line has not arrived.
// Throws UploadRefused for a malformed or oversized head.
std::optional<UploadRequestHead> parseUploadHead(std::string_view received);

// What the first part of a body says about the whole: the command it is for, its full length
// and the headers the command sees.
struct UploadAnnouncement {
    std::string command;
    std::uint64_t size = 0;
    std::map<std::string, std::string> headers;
};

// A head that passed every check: a CORS preflight to answer, or a part of a body to receive
// (`size` bytes to go at `offset` of the body, announced by the part at offset 0).
struct UploadPermit {
    bool preflight = false;
    std::string transferId;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::optional<UploadAnnouncement> announcement;
};

// Accepts only the app's origin, the launch's secret in the path
// (/raw/<secret>/<transfer id>/<offset>), POST with a declared length, or an OPTIONS preflight.
// The part at offset 0, and only that one, carries the announcement as a form-encoded query:
// `command`, `size` and one `header.<name>` per header. Throws UploadRefused otherwise.
UploadPermit checkUpload(const UploadRequestHead& head, std::string_view secret,
                         std::uint64_t maxBodySize);

// A complete HTTP/1.1 answer. `allowApp` adds the CORS headers that let the app's page read it;
// `preflight` adds those a preflight needs; `json` marks the text as a command's JSON result;
// `keepAlive` leaves the connection open for another request instead of closing it.
struct UploadAnswerOptions {
    bool allowApp = false;
    bool preflight = false;
    bool json = false;
    bool keepAlive = false;
};
std::string uploadAnswer(int status, std::string_view text, UploadAnswerOptions options);

} // namespace orvane::bridge
