/*
 * Tracks raw byte bodies that the page sends in parts, keyed by transfer id. begin allocates the
 * whole announced body and lower-cases the header names. Each part then goes through startUpload,
 * which checks that it continues exactly where the last part ended. After that come
 * unfilled/filled rounds that hand the transport the next empty slice and record how many bytes
 * were written. finish hands over the command name and body and drops the transfer whether or not
 * it was complete. Out-of-order and overlong parts erase the transfer and throw CommandError for
 * the page.
 */
#include "bridge/raw_transfers.h"

#include <algorithm>
#include <cctype>

namespace orvane::bridge {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

void RawTransfers::begin(const std::string& id, std::string command, std::size_t size,
                         const std::map<std::string, std::string>& headers) {
    if (size > kMaxBodySize) {
        throw CommandError("a raw body may hold at most 1 GiB");
    }
    // A duplicate id is refused with the same message as the limit, and the existing transfer is
    // left untouched.
    if (open_.size() >= kMaxOpenTransfers || open_.contains(id)) {
        throw CommandError("too many raw bodies are being sent at once");
    }
    Transfer transfer{std::move(command), {}, 0, 0, false};
    // ByteBuffer's allocator skips zeroing, so this resize claims the full announced size without
    // writing to it.
    transfer.body.bytes.resize(size);
    for (const auto& [name, value] : headers) {
        // Header names that differ only in case collapse to one entry, and the one that comes
        // later in the map's order wins.
        transfer.body.headers[lowerCase(name)] = value;
    }
    open_.emplace(id, std::move(transfer));
}

void RawTransfers::startUpload(const std::string& id, std::size_t offset, std::size_t size) {
    Transfer& transfer = find(id);
    if (transfer.uploading) {
        throw CommandError("this raw body is already being sent");
    }
    const std::size_t announced = transfer.body.bytes.size();
    if (offset != transfer.received) {
        open_.erase(id);
        throw CommandError("a raw body part arrived out of order");
    }
    // This is written as a subtraction because offset equals received, which never exceeds the
    // announced size, so it cannot wrap the way offset + size could. For example, with 100
    // announced and 60 received, a part of 41 is refused.
    if (size > announced - offset) {
        open_.erase(id);
        throw CommandError("a raw body's length differs from the one announced");
    }
    transfer.partEnd = offset + size;
    // A zero-length part leaves uploading false, so unfilled returns an empty span and filled
    // ignores the call.
    transfer.uploading = size > 0;
}

std::span<std::uint8_t> RawTransfers::unfilled(const std::string& id) {
    Transfer& transfer = find(id);
    if (!transfer.uploading) {
        return {};
    }
    return std::span(transfer.body.bytes)
        .subspan(transfer.received, transfer.partEnd - transfer.received);
}

void RawTransfers::filled(const std::string& id, std::size_t count) {
    Transfer& transfer = find(id);
    if (!transfer.uploading) {
        return;
    }
    // count is clamped to the bytes left in the part, so over-reporting cannot push received past
    // partEnd.
    transfer.received += std::min(count, transfer.partEnd - transfer.received);
    transfer.uploading = transfer.received < transfer.partEnd;
}

bool RawTransfers::allReceived(const std::string& id) {
    const Transfer& transfer = find(id);
    return transfer.received == transfer.body.bytes.size();
}

RawTransfers::Complete RawTransfers::finish(const std::string& id) {
    Transfer& transfer = find(id);
    const bool complete = transfer.received == transfer.body.bytes.size();
    // The body is moved out before the erase, so an incomplete transfer still frees its buffer
    // when done is destroyed by the throw.
    Complete done{std::move(transfer.command), std::move(transfer.body)};
    open_.erase(id);
    if (!complete) {
        throw CommandError("a raw body ended before all its bytes arrived");
    }
    return done;
}

RawTransfers::Transfer& RawTransfers::find(const std::string& id) {
    const auto found = open_.find(id);
    if (found == open_.end()) {
        throw CommandError("this raw body transfer is unknown or was dropped");
    }
    return found->second;
}

} // namespace orvane::bridge
