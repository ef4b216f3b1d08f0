#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane::bridge {

// Leaves elements made by growth uninitialised instead of zeroing them.
template <typename T> class UninitialisedGrowth : public std::allocator<T> {
public:
    template <typename U> struct rebind { using other = UninitialisedGrowth<U>; };

    UninitialisedGrowth() = default;
    template <typename U> UninitialisedGrowth(const UninitialisedGrowth<U>& /*other*/) noexcept {}

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        std::construct_at(place, std::forward<Args>(args)...);
    }
};

// A raw body is sized to its announced length and then filled from the socket; zeroing it first
// would cost a pass over up to 1 GiB and commit all of that memory before a byte has arrived.
using ByteBuffer = std::vector<std::uint8_t, UninitialisedGrowth<std::uint8_t>>;

} // namespace orvane::bridge
