#include "bridge/raw_transfers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <openssl/evp.h>

namespace orvane::bridge {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Decodes base64 text (a multiple of four characters) into `out`, which has room for exactly
// the decoded bytes; returns how many bytes were written.
std::size_t decodeInto(std::string_view base64, std::uint8_t* out, std::size_t room) {
    const auto invalid = CommandError("a raw body chunk is not valid base64");
    if (base64.size() % 4 != 0) {
        throw invalid;
    }
    const std::size_t padding = base64.ends_with("==") ? 2 : base64.ends_with('=') ? 1 : 0;
    const std::size_t decodedSize = base64.size() / 4 * 3 - padding;
    if (decodedSize > room) {
        throw CommandError("a raw body chunk goes past the declared size");
    }
    // EVP_DecodeBlock writes whole groups of three bytes; the padded last group goes through a
    // small buffer so that nothing is written past the declared size.
    const std::size_t wholeQuads = base64.size() / 4 - (padding ? 1 : 0);
    const std::size_t inPlace = wholeQuads * 4;
    if (inPlace > 0 && EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(base64.data()),
                                       static_cast<int>(inPlace)) < 0) {
        throw invalid;
    }
    if (padding) {
        std::array<unsigned char, 3> last{};
        if (EVP_DecodeBlock(last.data(),
                            reinterpret_cast<const unsigned char*>(base64.data() + inPlace),
                            4) < 0) {
            throw invalid;
        }
        std::copy_n(last.begin(), 3 - padding, out + wholeQuads * 3);
    }
    return decodedSize;
}

} // namespace

void RawTransfers::begin(const std::string& id, std::string command, std::size_t size,
                         const std::map<std::string, std::string>& headers) {
    if (size > kMaxBodySize) {
        throw CommandError("a raw body may hold at most 1 GiB");
    }
    if (open_.size() >= kMaxOpenTransfers || open_.contains(id)) {
        throw CommandError("too many raw bodies are being sent at once");
    }
    Transfer transfer{std::move(command), {}, 0};
    transfer.body.bytes.resize(size);
    for (const auto& [name, value] : headers) {
        transfer.body.headers[lowerCase(name)] = value;
    }
    open_.emplace(id, std::move(transfer));
}

void RawTransfers::append(const std::string& id, std::size_t offset, std::string_view base64) {
    Transfer& transfer = find(id);
    try {
        if (offset != transfer.received) {
            throw CommandError("a raw body chunk arrived out of order");
        }
        auto& bytes = transfer.body.bytes;
        transfer.received +=
            decodeInto(base64, bytes.data() + transfer.received, bytes.size() - transfer.received);
    } catch (...) {
        open_.erase(id);
        throw;
    }
}

RawTransfers::Complete RawTransfers::finish(const std::string& id) {
    Transfer& transfer = find(id);
    const bool complete = transfer.received == transfer.body.bytes.size();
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
