#include "bridge/app_origin.h"
#include "bridge/upload_request.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::string kSecret(64, 'a');
constexpr std::uint64_t kMaxBody = 1000;

bool isTransferIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

} // namespace

// Whatever a local process sends, a request is let through only with the app's origin and this
// launch's secret, names a well-formed transfer id, is announced by its first part only, and
// never declares more than the limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    try {
        const auto head = orvane::bridge::parseUploadHead(received);
        if (!head) {
            return 0;
        }
        if (head->length > received.size()) {
            std::abort();
        }
        const auto permit = orvane::bridge::checkUpload(*head, kSecret, kMaxBody);
        const std::string expectedPrefix = "/raw/" + kSecret + "/" + permit.transferId + "/";
        const std::string_view target = head->target;
        const auto offsetEnd = target.find_first_not_of("0123456789", expectedPrefix.size());
        const bool announces = offsetEnd != std::string::npos;
        if (head->origin != orvane::bridge::kAppOrigin || !target.starts_with(expectedPrefix) ||
            target.size() == expectedPrefix.size() || offsetEnd == expectedPrefix.size() ||
            (announces && target[offsetEnd] != '?') || permit.transferId.empty() ||
            permit.size > kMaxBody || permit.offset > kMaxBody) {
            std::abort();
        }
        // A preflight only answers CORS; a part is announced exactly when it is the first.
        if (!permit.preflight &&
            (announces != permit.announcement.has_value() || announces != (permit.offset == 0))) {
            std::abort();
        }
        if (permit.announcement &&
            (permit.announcement->command.empty() || permit.announcement->size > kMaxBody)) {
            std::abort();
        }
        for (const char c : permit.transferId) {
            if (!isTransferIdChar(c)) {
                std::abort();
            }
        }
    } catch (const orvane::bridge::UploadRefused& refused) {
        if (refused.status < 400 || refused.status > 499) {
            std::abort();
        }
    }
    return 0;
}
