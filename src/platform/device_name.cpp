/*
 * Picks a human-readable name for this machine. COMPUTERNAME is used when present and valid UTF-8,
 * otherwise the host name, otherwise a fixed phrase.
 */
#include "device_name.h"

#include "system_info.h"
#include "utf8.h"

namespace orvane::platform {
namespace {

bool usable(const std::optional<std::string>& name) {
    return name && !findUtf8Error(*name);
}

} // namespace

std::string chooseDeviceName(const std::optional<std::string>& computerName,
                             const std::optional<std::string>& hostName) {
    if (usable(computerName)) {
        return *computerName;
    }
    // The host name must also be non-empty, a test that the COMPUTERNAME branch does not make.
    if (usable(hostName) && !hostName->empty()) {
        return *hostName;
    }
    return "this computer";
}

std::string deviceName() {
    return chooseDeviceName(environmentVariable("COMPUTERNAME"), hostName());
}

} // namespace orvane::platform
