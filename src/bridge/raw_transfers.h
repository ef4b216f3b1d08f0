#pragma once

#include "bridge/command_table.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace orvane::bridge {

// Raw bodies arrive from the page as base64 chunks; they are decoded as they come into one
// buffer of the declared size, and handed to the command only once complete.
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
    void append(const std::string& id, std::size_t offset, std::string_view base64);
    Complete finish(const std::string& id);

    void drop(const std::string& id) { open_.erase(id); }
    void clear() { open_.clear(); }
    std::size_t openCount() const { return open_.size(); }

private:
    struct Transfer {
        std::string command;
        RawBody body;
        std::size_t received = 0;
    };
    Transfer& find(const std::string& id);
    std::map<std::string, Transfer> open_;
};

} // namespace orvane::bridge
