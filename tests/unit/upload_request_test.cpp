/*
 * Tests the upload bridge: parseUploadHead turns raw bytes into a head or refuses them,
 * checkUpload decides whether a head may upload, and uploadAnswer formats responses. A refusal is
 * an UploadRefused carrying an HTTP status, and the tables compare that status with the expected
 * one, where 0 means accepted.
 */
#include "bridge/upload_request.h"

#include <gtest/gtest.h>

using namespace orvane::bridge;

namespace {

// Any 64-character string works as the secret; the cases below change it or drop a character to
// show that the target must match it exactly.
const std::string kSecret(64, 'c');
// The limit passed to checkUpload: a body or announced size of 1000 passes and 1001 gets 413,
// while an offset of 1001 in the path gets 404.
constexpr std::uint64_t kMax = 1000;

// Each header passed in already ends in CRLF, so the trailing CRLF here forms the blank line that
// ends the head.
std::string request(const std::string& method, const std::string& target,
                    const std::string& headers) {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n" + headers + "\r\n";
}

// Only UploadRefused is caught; any other exception escapes and fails the test instead of being
// read as a status.
int statusOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const UploadRefused& refused) {
        return refused.status;
    }
    return 0;
}

} // namespace

TEST(UploadRequestHead, WaitsForTheBlankLineThenReadsWhatMatters) {
    const std::string whole =
        request("POST", "/raw/s/t-1", "origin: orvaneteam://app\r\nCONTENT-LENGTH:  42 \r\n") +
        "body bytes";
    // Cutting just after the first CRLF of the terminator leaves the head incomplete, which yields
    // an empty result rather than a refusal.
    EXPECT_FALSE(parseUploadHead(whole.substr(0, whole.find("\r\n\r\n") + 2)));
    const auto head = parseUploadHead(whole);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->method, "POST");
    EXPECT_EQ(head->target, "/raw/s/t-1");
    EXPECT_EQ(head->origin, "orvaneteam://app");
    // The header name matched regardless of case, and the spaces around the value were dropped to
    // give 42.
    EXPECT_EQ(head->contentLength, 42U);
    EXPECT_FALSE(head->hasTransferEncoding);
    // length counts through the blank line, so everything after it is body.
    EXPECT_EQ(whole.substr(head->length), "body bytes");
}

// 400 covers bad request lines, repeated, negative, non-numeric or overflowing Content-Length,
// repeated Origin, lines without a colon, folded lines and a bare CR. 431 covers a head that is
// too large, whether or not its terminator arrived.
TEST(UploadRequestHead, RefusesMalformedAndOversizedHeads) {
    const struct {
        std::string text;
        int status;
    } cases[] = {
        {"POST /raw/x HTTP/1.0\r\n\r\n", 400},
        {"POST  HTTP/1.1\r\n\r\n", 400},
        {"PO(ST /raw/x HTTP/1.1\r\n\r\n", 400},
        {request("POST", "/x", "Content-Length: 1\r\nContent-Length: 1\r\n"), 400},
        {request("POST", "/x", "Content-Length: -1\r\n"), 400},
        {request("POST", "/x", "Content-Length: 1x\r\n"), 400},
        {request("POST", "/x", "Content-Length: 99999999999999999999999\r\n"), 400},
        {request("POST", "/x", "Origin: a\r\nOrigin: b\r\n"), 400},
        {request("POST", "/x", "No colon here\r\n"), 400},
        {request("POST", "/x", "Folded: a\r\n continued\r\n"), 400},
        {request("POST", "/x", "Bare: a\rb\r\n"), 400},
        {request("POST", "/x", "Big: " + std::string(kMaxUploadHeadSize, 'a') + "\r\n"), 431},
        {"POST /raw/x HTTP/1.1\r\nBig: " + std::string(kMaxUploadHeadSize, 'a'), 431},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusOf([&] { parseUploadHead(c.text); }), c.status) << c.text.substr(0, 60);
    }
}

// Targets take the form /raw/<secret>/<id>/<offset>. A missing or foreign Origin or a wrong secret
// gives 403, a bad id or offset gives 404, and methods other than POST and OPTIONS give 405. A
// POST without Content-Length gives 411, even when it is chunked.
TEST(CheckUpload, LetsOnlyTheAppWithTheSecretPostADeclaredBody) {
    const std::string app = "Origin: orvaneteam://app\r\n";
    const std::string good = "/raw/" + kSecret + "/ab-12_c/400";
    const struct {
        std::string method;
        std::string target;
        std::string headers;
        int status;
    } cases[] = {
        {"POST", good, app + "Content-Length: 1000\r\n", 0},
        {"POST", good, app + "Content-Length: 0\r\n", 0},
        {"OPTIONS", good, app, 0},
        {"POST", good, "Content-Length: 5\r\n", 403},
        {"POST", good, "Origin: null\r\nContent-Length: 5\r\n", 403},
        {"POST", good, "Origin: http://127.0.0.1:5000\r\nContent-Length: 5\r\n", 403},
        {"OPTIONS", good, "Origin: https://evil.example\r\n", 403},
        {"POST", "/raw/" + std::string(64, 'd') + "/ab", app + "Content-Length: 5\r\n", 403},
        {"POST", "/raw/" + kSecret.substr(1) + "/ab", app + "Content-Length: 5\r\n", 403},
        {"POST", "/raw/" + kSecret, app + "Content-Length: 5\r\n", 403},
        {"POST", "/raw/" + kSecret + "/", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/ab", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/ab/", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/ab/b", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/ab/+1", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/ab/1/2", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/ab/1001", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/a.b/0", app + "Content-Length: 5\r\n", 404},
        {"POST", "/raw/" + kSecret + "/" + std::string(65, 'a') + "/0",
         app + "Content-Length: 5\r\n", 404},
        {"POST", "/other", app + "Content-Length: 5\r\n", 404},
        {"PUT", good, app + "Content-Length: 5\r\n", 405},
        {"GET", good, app, 405},
        {"POST", good, app, 411},
        {"POST", good, app + "Transfer-Encoding: chunked\r\n", 411},
        {"POST", good, app + "Content-Length: 1001\r\n", 413},
    };
    for (const auto& c : cases) {
        const auto head = parseUploadHead(request(c.method, c.target, c.headers));
        ASSERT_TRUE(head);
        UploadPermit permit;
        EXPECT_EQ(statusOf([&] { permit = checkUpload(*head, kSecret, kMax); }), c.status)
            << c.method << " " << c.target << " " << c.headers;
        if (c.status == 0) {
            EXPECT_EQ(permit.transferId, "ab-12_c");
            EXPECT_EQ(permit.offset, 400U);
            // An OPTIONS head carries no Content-Length, so the expected size falls back to 0.
            EXPECT_EQ(permit.preflight, c.method == "OPTIONS");
            EXPECT_EQ(permit.size, head->contentLength.value_or(0));
        }
    }
}

// Offset 0 must carry a query that announces the command and total size; any other offset must not
// carry one.
TEST(CheckUpload, TheFirstPartAndOnlyItAnnouncesTheBody) {
    const std::string app = "Origin: orvaneteam://app\r\nContent-Length: 5\r\n";
    const std::string first = "/raw/" + kSecret + "/ab/0";
    const auto permitFor = [&](const std::string& target) {
        return checkUpload(*parseUploadHead(request("POST", target, app)), kSecret, kMax);
    };

    // Decoding turns %2F into a slash, + into a space and %25 into a percent sign. Keys starting
    // with header. lose that prefix and are lowercased, and an empty value is kept.
    const auto permit = permitFor(
        first + "?command=archive_write_file&size=1000&header.X-Archive-Path=a%2Fb+c%25%C3%A9"
                "&header.x-other=");
    ASSERT_TRUE(permit.announcement);
    EXPECT_EQ(permit.announcement->command, "archive_write_file");
    EXPECT_EQ(permit.announcement->size, 1000U);
    const std::map<std::string, std::string> headers{{"x-archive-path", "a/b c%\xC3\xA9"},
                                                     {"x-other", ""}};
    EXPECT_EQ(permit.announcement->headers, headers);
    EXPECT_FALSE(permitFor("/raw/" + kSecret + "/ab/400").announcement);

    // 400 covers a missing or empty query, a query on a nonzero offset, a missing command or size,
    // a bad size, repeated keys (including header names differing only in case), unknown or
    // valueless keys and broken escapes.
    const struct {
        std::string target;
        int status;
    } refused[] = {
        {first, 400},
        {first + "?", 400},
        {"/raw/" + kSecret + "/ab/400?command=c&size=5", 400},
        {first + "?size=5", 400},
        {first + "?command=&size=5", 400},
        {first + "?command=c", 400},
        {first + "?command=c&size=x", 400},
        {first + "?command=c&size=5&size=6", 400},
        {first + "?command=c&command=d&size=5", 400},
        {first + "?command=c&size=5&header.a=1&header.A=2", 400},
        {first + "?command=c&size=5&header.=1", 400},
        {first + "?command=c&size=5&other=1", 400},
        {first + "?command=c&size=5&flag", 400},
        {first + "?command=c%2&size=5", 400},
        {first + "?command=c%zz&size=5", 400},
        {first + "?command=c&size=1001", 413},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(statusOf([&] { permitFor(c.target); }), c.status) << c.target;
    }
}

TEST(UploadAnswer, OpensCorsOnlyToTheAppAndClosesUnlessAskedToKeepAlive) {
    // Without options the answer is plain text, asks to close the connection and carries no CORS
    // headers.
    EXPECT_EQ(uploadAnswer(403, "no", {}),
              "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: 2\r\n\r\nno");
    // Allowing the app adds the Allow-Origin header for the app origin, followed by Vary: Origin.
    EXPECT_EQ(uploadAnswer(200, "{}", {.allowApp = true, .json = true, .keepAlive = true}),
              "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nCache-Control: no-store\r\n"
              "Connection: keep-alive\r\nContent-Length: 2\r\nAccess-Control-Allow-Origin: "
              "orvaneteam://app\r\nVary: Origin\r\n\r\n{}");
    const std::string preflight = uploadAnswer(204, "", {.allowApp = true, .preflight = true});
    EXPECT_TRUE(preflight.starts_with("HTTP/1.1 204 No Content\r\n"));
    // Preflight headers are checked only for presence, so their order is not fixed.
    for (const char* header :
         {"\r\nAccess-Control-Allow-Origin: orvaneteam://app\r\n",
          "\r\nAccess-Control-Allow-Methods: POST\r\n",
          "\r\nAccess-Control-Allow-Private-Network: true\r\n", "\r\nContent-Length: 0\r\n"}) {
        EXPECT_NE(preflight.find(header), std::string::npos) << header;
    }
    EXPECT_TRUE(preflight.ends_with("\r\n\r\n"));
}
