/*
 * Tests the helpers that build the page's Content-Security-Policy. serviceOrigins splits a service
 * URL into lowercase web and socket origins plus a host, dropping the path, query and default
 * port. contentSecurityPolicy assembles the directives around those origins, an optional extra
 * connect origin and a style nonce, which freshNonce generates. entryPageWithPolicy injects the
 * policy as a meta tag into the entry HTML and fills in the nonce placeholder.
 */
#include "bridge/csp.h"

#include <gtest/gtest.h>
#include <set>

using namespace orvane::bridge;

TEST(ServiceOrigins, DerivesTheWebAndSocketOrigins) {
    struct Case {
        const char* url;
        const char* https;
        const char* wss;
        const char* host;
    };
    // https maps to wss and http to ws, and port 443 is dropped as the https default. An IPv6 host
    // keeps its brackets in the origins but not in host.
    const Case cases[] = {
        {"https://127.0.0.1:47444", "https://127.0.0.1:47444", "wss://127.0.0.1:47444",
         "127.0.0.1"},
        {"https://Monitor.Example.com/api/", "https://monitor.example.com",
         "wss://monitor.example.com", "monitor.example.com"},
        {"https://monitor.example.com:443", "https://monitor.example.com",
         "wss://monitor.example.com", "monitor.example.com"},
        {"http://127.0.0.1:8080?x=1", "http://127.0.0.1:8080", "ws://127.0.0.1:8080", "127.0.0.1"},
        {"https://[::1]:9000/", "https://[::1]:9000", "wss://[::1]:9000", "::1"},
    };
    for (const auto& c : cases) {
        const auto origins = serviceOrigins(c.url);
        EXPECT_EQ(origins.https, c.https) << c.url;
        EXPECT_EQ(origins.wss, c.wss) << c.url;
        EXPECT_EQ(origins.host, c.host) << c.url;
    }
}

TEST(ServiceOrigins, RefusesAddressesWithoutAWebOrigin) {
    // A missing scheme, an unsupported scheme, an empty host, user info, and a port without a host
    // are all refused with invalid_argument.
    for (const char* url : {"", "monitor.example.com", "ftp://example.com", "https://",
                            "https://user@example.com", "https://:443"}) {
        EXPECT_THROW(serviceOrigins(url), std::invalid_argument) << url;
    }
}

TEST(ContentSecurityPolicy, HoldsEveryDirectiveWithTheServiceUploadEndpointAndNonce) {
    const std::string common =
        "default-src 'self'; script-src 'self'; "
        "style-src 'self' 'unsafe-inline' 'nonce-N0nce' https://fonts.googleapis.com; "
        "img-src 'self' data: blob: https://svc.example:8443; "
        "media-src 'self' blob:; "
        "font-src 'self' data: https://fonts.gstatic.com; "
        "connect-src 'self' https://svc.example:8443 wss://svc.example:8443";
    const auto origins = serviceOrigins("https://svc.example:8443");
    // A non-empty extra origin is appended at the end of connect-src only, and an empty one adds
    // nothing.
    EXPECT_EQ(contentSecurityPolicy(origins, "http://127.0.0.1:5123", "N0nce"),
              common + " http://127.0.0.1:5123");
    EXPECT_EQ(contentSecurityPolicy(origins, "", "N0nce"), common);
}

TEST(FreshNonce, IsBase64OfSixteenRandomBytesAndNeverRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto nonce = freshNonce();
        // Base64 of 16 bytes takes 24 characters, padding included: six groups of four.
        EXPECT_EQ(nonce.size(), 24U);
        EXPECT_EQ(nonce.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        seen.insert(nonce);
    }
    // Any repeat across the 200 draws would shrink the set below 200.
    EXPECT_EQ(seen.size(), 200U);
}

TEST(EntryPage, GetsThePolicyFirstInHeadAndTheNonceOnItsStyle) {
    const std::string html =
        "<!doctype html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"UTF-8\" />\n"
        "    <style nonce=\"__CSP_NONCE__\">html{height:100%}</style>\n"
        "  </head><body><header>x</header></body></html>";
    // The policy is attribute-escaped, with quotes becoming &quot; and & becoming &amp;. The meta
    // tag goes directly after the opening head tag, ahead of the charset meta, and the nonce
    // replaces the __CSP_NONCE__ placeholder verbatim.
    const auto page = entryPageWithPolicy(html, "default-src 'self'; a \"b\" & c", "abc+/=");
    EXPECT_EQ(
        page,
        "<!doctype html>\n<html lang=\"en\">\n  <head><meta http-equiv=\"Content-Security-Policy\" "
        "content=\"default-src 'self'; a &quot;b&quot; &amp; c\">\n    <meta charset=\"UTF-8\" />\n"
        "    <style nonce=\"abc+/=\">html{height:100%}</style>\n"
        "  </head><body><header>x</header></body></html>");
}

TEST(EntryPage, FindsAHeadWithAttributesAndUpperCase) {
    // The head tag is matched regardless of letter case and may carry attributes.
    EXPECT_EQ(entryPageWithPolicy("<HTML><Head id=h><title>t</title></Head></HTML>", "p", "n"),
              "<HTML><Head id=h><meta http-equiv=\"Content-Security-Policy\" "
              "content=\"p\"><title>t</title></Head></HTML>");
}

// A page whose only head-like tag is <header> has no head, so injection is refused.
TEST(EntryPage, WithoutHeadIsRefused) {
    EXPECT_THROW(entryPageWithPolicy("<html><header></header><body></body></html>", "p", "n"),
                 std::invalid_argument);
}
