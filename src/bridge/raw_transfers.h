#pragma once

#include "bridge/command_table.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>

namespace orvane::bridge {

// Raw bodies on their way from the page to a command. The page sends a body's bytes in order, in
// one or more parts, over the loopback upload endpoint; the first part announces its command,
// size and headers. The command sees the body only once it is complete.
class RawTransfers {
public:
    static constexpr std::size_t kMaxBodySize = std::size_t{1} << 30;
    static constexpr std::size_t kMaxOpenTransfers = 4;

    struct Complete {
        std::string command;
        RawBody body;
    };

    // Each operation throws CommandError with the text the page's promise is rejected with.
    void begin(const std::string& id, std::string command, std::size_t size,
               const std::map<std::string, std::string>& headers);
    // Claims the announced body for the upload of its next `size` bytes, which start at `offset`.
    void startUpload(const std::string& id, std::size_t offset, std::size_t size);
    // Where the next bytes of the part being uploaded go, and how many of them arrived.
    std::span<std::uint8_t> unfilled(const std::string& id);
    void filled(const std::string& id, std::size_t count);
    bool allReceived(const std::string& id);
    Complete finish(const std::string& id);

    void drop(const std::string& id) { open_.erase(id); }
    void clear() { open_.clear(); }
    std::size_t openCount() const { return open_.size(); }

private:
    struct Transfer {
        std::string command;
        RawBody body;
        std::size_t received = 0;
        std::size_t partEnd = 0; // while a part is being uploaded, where it ends
        bool uploading = false;
    };
    Transfer& find(const std::string& id);
    std::map<std::string, Transfer> open_;
};

} // namespace orvane::bridge
