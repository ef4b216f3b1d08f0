/*
 * Parses and checks the raw HTTP/1.1 request heads the loopback upload endpoint receives, and
 * builds its answers. parseUploadHead splits a head into a request line and header lines, keeping
 * only the method, the target, Origin, Content-Length and whether Transfer-Encoding appeared.
 * checkUpload then tests origin, secret, transfer id, offset, method and length in that order, and
 * decodes the form-encoded announcement that only the part at offset 0 carries. Every rejection is
 * an UploadRefused with its HTTP status, which the caller turns into an answer through
 * uploadAnswer.
 */
#include "bridge/upload_request.h"

#include "bridge/app_origin.h"

#include <algorithm>
#include <charconv>
#include <openssl/crypto.h>

namespace orvane::bridge {
namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr std::string_view kRawPrefix = "/raw/";
constexpr std::size_t kMaxTransferIdLength = 64;

UploadRefused malformed() {
    return UploadRefused(400, "the upload request is malformed");
}

// The HTTP token characters; method and header names must consist only of these.
bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Lowers ASCII letters alone, so header names compare the same whatever the locale.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits on the first and last space: "POST /raw/s/t/0 HTTP/1.1" gives method "POST" and target
// "/raw/s/t/0". A target holding an inner space keeps that space and is refused below, and any
// version but HTTP/1.1 is refused.
void parseRequestLine(std::string_view line, UploadRequestHead& head) {
    const auto firstSpace = line.find(' ');
    const auto lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace ||
        line.substr(lastSpace + 1) != "HTTP/1.1") {
        throw malformed();
    }
    head.method = std::string(line.substr(0, firstSpace));
    head.target = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    if (head.method.empty() || !std::all_of(head.method.begin(), head.method.end(), isTokenChar) ||
        head.target.empty() || head.target.find(' ') != std::string::npos) {
        throw malformed();
    }
}

// Accepts only a whole unsigned decimal: from_chars takes no sign or leading space and reports
// overflow, and the end check rejects trailing text, so "", "-1", "12a" and a value above 2^64-1
// all give nothing.
std::optional<std::uint64_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::uint64_t parseLength(std::string_view value) {
    const auto length = decimal(value);
    if (!length) {
        throw malformed();
    }
    return *length;
}

// A repeated Origin or Content-Length is refused instead of one of them being picked.
// Transfer-Encoding is only noted, whatever its value, and every other header is dropped once its
// name is found to be a token.
void parseHeaderLine(std::string_view line, UploadRequestHead& head) {
    const auto colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                     isTokenChar)) {
        throw malformed();
    }
    const std::string name = lowerCase(line.substr(0, colon));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (name == "origin") {
        if (head.origin) {
            throw malformed();
        }
        head.origin = std::string(value);
    } else if (name == "content-length") {
        if (head.contentLength) {
            throw malformed();
        }
        head.contentLength = parseLength(value);
    } else if (name == "transfer-encoding") {
        head.hasTransferEncoding = true;
    }
}

// Transfer ids may hold only these characters, so an id never contains a slash, question mark or
// percent sign.
bool isTransferIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Form decoding: "+" is a space and "%XX" a byte; a stray "%" makes the request malformed.
std::string formDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // "%41" decodes to 'A' and skips its two digits. A "%" with fewer than two characters
            // after it, or with a non-hex digit, leaves low at -1 and is refused.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high < 0 ? -1 : hexValue(text[i + 2]);
            if (low < 0) {
                throw malformed();
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

// Fields are name=value pairs split on '&'. The first command and the first size each take their
// slot; a second of either, an unknown name, a field without '=', "header." with no name, or a
// header named twice in any case is refused. Header names are lowercased, so
// "header.X-Archive-Path" arrives as "x-archive-path".
UploadAnnouncement parseAnnouncement(std::string_view query, std::uint64_t maxBodySize) {
    constexpr std::string_view kHeaderPrefix = "header.";
    UploadAnnouncement announcement;
    bool hasCommand = false;
    std::optional<std::uint64_t> size;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
        const auto equals = field.find('=');
        if (equals == std::string_view::npos) {
            throw malformed();
        }
        const std::string name = formDecoded(field.substr(0, equals));
        std::string value = formDecoded(field.substr(equals + 1));
        if (name == "command" && !hasCommand) {
            announcement.command = std::move(value);
            hasCommand = true;
        } else if (name == "size" && !size) {
            size = decimal(value);
            if (!size) {
                throw malformed();
            }
        } else if (name.starts_with(kHeaderPrefix) && name.size() > kHeaderPrefix.size()) {
            if (!announcement.headers.emplace(lowerCase(name.substr(kHeaderPrefix.size())), value)
                     .second) {
                throw malformed();
            }
        } else {
            throw malformed();
        }
    }
    // An announced empty command counts as missing, so "command=&size=5" is refused here.
    if (announcement.command.empty() || !size) {
        throw UploadRefused(400, "the first part of a raw body must announce its command and size");
    }
    if (*size > maxBodySize) {
        throw UploadRefused(413, "a raw body may hold at most 1 GiB");
    }
    announcement.size = *size;
    return announcement;
}

// CRYPTO_memcmp takes the same time whichever byte differs; a different length is rejected before
// any bytes are compared.
bool sameSecret(std::string_view given, std::string_view secret) {
    return given.size() == secret.size() &&
           CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

// Covers every status this endpoint sends; any other status gets "Error".
std::string_view reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Content";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

} // namespace

// Returns nothing until the blank line arrives, so the caller can pass a growing buffer. Once
// kMaxUploadHeadSize bytes have arrived without one, or the head with its blank line runs past
// that size, it is refused with 431.
std::optional<UploadRequestHead> parseUploadHead(std::string_view received) {
    const auto end = received.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        if (received.size() >= kMaxUploadHeadSize) {
            throw UploadRefused(431, "the upload request head is too large");
        }
        return std::nullopt;
    }
    if (end + 4 > kMaxUploadHeadSize) {
        throw UploadRefused(431, "the upload request head is too large");
    }
    UploadRequestHead head;
    // Counts the four closing bytes, so the body starts exactly this many bytes into `received`.
    head.length = end + 4;
    // Keeping the last line's CRLF gives every line a terminator: for "A\r\nB\r\n\r\n" the end is
    // 4, rest is "A\r\nB\r\n", and the lines are "A" and "B".
    std::string_view rest = received.substr(0, end + 2);
    bool first = true;
    while (!rest.empty()) {
        const auto lineEnd = rest.find(kCrlf);
        const std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(lineEnd + kCrlf.size());
        // A bare CR, a bare LF or a NUL inside a line is refused, as is a header line that is
        // empty or starts with whitespace as a folded continuation would.
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
            (!first && (line.empty() || line.front() == ' ' || line.front() == '\t'))) {
            throw malformed();
        }
        if (first) {
            parseRequestLine(line, head);
            first = false;
        } else {
            parseHeaderLine(line, head);
        }
    }
    return head;
}

// A wrong origin or secret is refused before the transfer id, offset or method is looked at. A
// preflight passes once the path is valid, ahead of the method and length rules that apply only to
// POST.
UploadPermit checkUpload(const UploadRequestHead& head, std::string_view secret,
                         std::uint64_t maxBodySize) {
    if (head.origin != kAppOrigin) {
        throw UploadRefused(403, "only the OrvaneTeam console may send bodies here");
    }
    std::string_view target = head.target;
    if (!target.starts_with(kRawPrefix)) {
        throw UploadRefused(404, "there is nothing at this address");
    }
    target.remove_prefix(kRawPrefix.size());
    const auto slash = target.find('/');
    if (slash == std::string_view::npos || !sameSecret(target.substr(0, slash), secret)) {
        throw UploadRefused(403, "only the OrvaneTeam console may send bodies here");
    }
    target.remove_prefix(slash + 1);
    const auto questionMark = target.find('?');
    const bool hasQuery = questionMark != std::string_view::npos;
    const std::string_view query = hasQuery ? target.substr(questionMark + 1) : std::string_view();
    target = target.substr(0, questionMark);
    const auto offsetSlash = target.find('/');
    UploadPermit permit;
    // After the secret the path is <id>/<offset>. Without that slash the offset text is empty and
    // decimal refuses it, so "/raw/<secret>/abc" is 404, while
    // "/raw/<secret>/abc/0?command=x&size=5" gives id "abc" and offset 0.
    permit.transferId = std::string(target.substr(0, offsetSlash));
    const auto offset =
        decimal(offsetSlash == std::string_view::npos ? std::string_view()
                                                      : target.substr(offsetSlash + 1));
    if (permit.transferId.empty() || permit.transferId.size() > kMaxTransferIdLength ||
        !std::all_of(permit.transferId.begin(), permit.transferId.end(), isTransferIdChar) ||
        !offset || *offset > maxBodySize) {
        throw UploadRefused(404, "there is nothing at this address");
    }
    permit.offset = *offset;
    if (head.method == "OPTIONS") {
        permit.preflight = true;
        return permit;
    }
    if (head.method != "POST") {
        throw UploadRefused(405, "bodies are sent here with POST");
    }
    // Chunked or undeclared lengths are refused, so a part's byte count is always known before its
    // body is read.
    if (head.hasTransferEncoding || !head.contentLength) {
        throw UploadRefused(411, "a body sent here must declare its length");
    }
    if (*head.contentLength > maxBodySize) {
        throw UploadRefused(413, "a raw body may hold at most 1 GiB");
    }
    permit.size = *head.contentLength;
    // The part at offset 0 must carry the query and every later part must not: offset 0 without a
    // query, or offset 5 with one, is a 400.
    if ((permit.offset == 0) != hasQuery) {
        throw UploadRefused(400, "only the first part of a raw body announces it");
    }
    if (hasQuery) {
        permit.announcement = parseAnnouncement(query, maxBodySize);
    }
    return permit;
}

// Content-Length is the byte size of `text`, so the page can read exactly one answer and, with
// keep-alive, send its next request on the same connection.
std::string uploadAnswer(int status, std::string_view text, UploadAnswerOptions options) {
    const std::string_view type = options.json ? "application/json" : "text/plain; charset=utf-8";
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) +
                         "\r\nContent-Type: " + std::string(type) +
                         "\r\nCache-Control: no-store\r\nConnection: " +
                         (options.keepAlive ? "keep-alive" : "close") +
                         "\r\nContent-Length: " + std::to_string(text.size()) + "\r\n";
    if (options.allowApp) {
        answer +=
            "Access-Control-Allow-Origin: " + std::string(kAppOrigin) + "\r\nVary: Origin\r\n";
    }
    // The preflight answer permits POST and private network access, and lets the page cache it for
    // 600 seconds.
    if (options.preflight) {
        answer += "Access-Control-Allow-Methods: POST\r\nAccess-Control-Allow-Private-Network: "
                  "true\r\nAccess-Control-Max-Age: 600\r\n";
    }
    answer += "\r\n";
    answer += text;
    return answer;
}

} // namespace orvane::bridge
