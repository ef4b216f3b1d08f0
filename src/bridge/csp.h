#pragma once

#include <string>
#include <string_view>

namespace orvane::bridge {

// The origins the console may reach, worked out once from the service base address.
struct ServiceOrigins {
    std::string https; // e.g. https://monitor.example.com:8443
    std::string wss;   // the same host and port under wss://
    std::string host;  // the host name alone (no brackets, no port), for certificate checks
};

// Throws std::invalid_argument unless the address is an absolute http(s) URL with a host.
ServiceOrigins serviceOrigins(std::string_view serviceUrl);

// `uploadOrigin` is the host's loopback upload endpoint, or empty when there is none.
std::string contentSecurityPolicy(const ServiceOrigins& origins, std::string_view uploadOrigin,
                                  std::string_view nonce);

// A fresh random nonce (base64 of 16 random bytes) for one serve of the entry page.
std::string freshNonce();

// Puts the nonce in place of every nonce placeholder and inserts the policy as the first
// element of <head>. Throws std::invalid_argument when the page has no <head>.
std::string entryPageWithPolicy(std::string_view html, std::string_view policy,
                                std::string_view nonce);

inline constexpr std::string_view kNoncePlaceholder = "__CSP_NONCE__";

} // namespace orvane::bridge
