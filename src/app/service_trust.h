#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::app {

// Whether the certificate chain (DER, leaf first) is issued under the given CA (PEM) and names
// the host (a DNS name or an IP address). Any parsing failure answers false.
bool chainTrustedForHost(std::string_view caPem, const std::vector<std::string>& chainDer,
                         std::string_view host);

} // namespace orvane::app
