#pragma once

#include <string_view>

namespace orvane::app {

// Fixed when the host is built.
std::string_view serviceUrl();
// The PEM text of the CA trusted for the service's host only; empty when none was built in.
std::string_view serviceCaPem();

} // namespace orvane::app
