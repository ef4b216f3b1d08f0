/*
 * Builds the Content-Security-Policy for the console page and places it in the entry page.
 * serviceOrigins parses the service address once into its https and wss origins and its bare host.
 * contentSecurityPolicy joins those, an optional upload origin and a nonce into the policy text.
 * freshNonce draws 16 random bytes and encodes them. entryPageWithPolicy substitutes the nonce
 * into the page and writes the policy as a meta element at the start of <head>. The caller passes
 * the same nonce to both the policy and the page so that they agree.
 */
#include "bridge/csp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace orvane::bridge {
namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Escapes only what could end or break a double-quoted attribute value; '>' is left as it is.
std::string attributeEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

const std::string kFontStyleOrigin = "https://fonts.googleapis.com";
const std::string kFontFileOrigin = "https://fonts.gstatic.com";

} // namespace

ServiceOrigins serviceOrigins(std::string_view serviceUrl) {
    const auto schemeEnd = serviceUrl.find("://");
    if (schemeEnd == std::string_view::npos) {
        throw std::invalid_argument("the service address needs a scheme");
    }
    const std::string scheme = lowerCase(serviceUrl.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") {
        throw std::invalid_argument("the service address must use https or http");
    }
    std::string_view rest = serviceUrl.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // An '@' signals user information, which is refused rather than stripped.
    if (rest.empty() || rest.find('@') != std::string_view::npos) {
        throw std::invalid_argument("the service address needs a host and no user name");
    }
    std::string authority = lowerCase(rest);
    const std::string defaultPort = scheme == "https" ? ":443" : ":80";
    // For a bracketed IPv6 host, the last colon separates a port only when it comes after the
    // closing bracket; for "[::1]" rfind lands inside the brackets and hasPort is false.
    const bool bracketed = authority.front() == '[';
    const auto portStart = authority.rfind(':');
    const bool hasPort =
        portStart != std::string::npos && (!bracketed || authority.find(']') < portStart);
    std::string host = hasPort ? authority.substr(0, portStart) : authority;
    if (host.empty()) {
        throw std::invalid_argument("the service address needs a host");
    }
    if (hasPort && authority.substr(portStart) == defaultPort) {
        authority = host;
    }
    if (bracketed) {
        host = host.substr(1, host.size() - 2);
    }
    // The socket origin follows the scheme: https pairs with wss and http with ws.
    const std::string socketScheme = scheme == "https" ? "wss" : "ws";
    return {scheme + "://" + authority, socketScheme + "://" + authority, host};
}

std::string contentSecurityPolicy(const ServiceOrigins& origins, std::string_view uploadOrigin,
                                  std::string_view nonce) {
    const std::string n(nonce);
    return "default-src 'self'; "
           "script-src 'self'; "
           "style-src 'self' 'unsafe-inline' 'nonce-" +
           n + "' " + kFontStyleOrigin +
           "; "
           "img-src 'self' data: blob: " +
           origins.https +
           "; "
           "media-src 'self' blob:; "
           "font-src 'self' data: " +
           kFontFileOrigin +
           "; "
           "connect-src 'self' " +
           origins.https + " " + origins.wss + (uploadOrigin.empty() ? "" : " ") +
           std::string(uploadOrigin);
}

std::string freshNonce() {
    std::array<unsigned char, 16> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        throw std::runtime_error("no random bytes for the page nonce");
    }
    // Base64 of 16 bytes takes 4 * ((16 + 2) / 3) = 24 characters, plus one for the terminator
    // that EVP_EncodeBlock writes; the returned length leaves the terminator out.
    std::array<unsigned char, 4 * ((16 + 2) / 3) + 1> encoded{};
    const int length =
        EVP_EncodeBlock(encoded.data(), random.data(), static_cast<int>(random.size()));
    return std::string(reinterpret_cast<const char*>(encoded.data()),
                       static_cast<std::size_t>(length));
}

std::string entryPageWithPolicy(std::string_view html, std::string_view policy,
                                std::string_view nonce) {
    std::string page;
    page.reserve(html.size() + policy.size() + 96);
    // Every placeholder is replaced; once find returns npos, substr takes the rest of the page and
    // the loop ends.
    for (std::size_t at = 0;;) {
        const auto found = html.find(kNoncePlaceholder, at);
        page.append(html.substr(at, found - at));
        if (found == std::string_view::npos) {
            break;
        }
        page.append(nonce);
        at = found + kNoncePlaceholder.size();
    }
    // The search runs on a lower-cased copy so that "<HEAD" also matches, and offsets carry over
    // because lower-casing keeps the length unchanged.
    const std::string lower = lowerCase(page);
    std::size_t head = lower.find("<head");
    // Skips tags that only begin with "<head", such as "<header"; a following '>' or space ends
    // the match.
    while (head != std::string::npos && std::isalnum(static_cast<unsigned char>(lower[head + 5]))) {
        head = lower.find("<head", head + 5);
    }
    const auto headEnd = head == std::string::npos ? head : lower.find('>', head);
    if (headEnd == std::string::npos) {
        throw std::invalid_argument("the entry page has no <head>");
    }
    // The meta element goes right after the '>' of the <head> tag, which makes it the head's first
    // child.
    page.insert(headEnd + 1, "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                                 attributeEscaped(policy) + "\">");
    return page;
}

} // namespace orvane::bridge
