/*
 * Scheme, host and combined origin the console page is served under.
 */
#pragma once

namespace orvane::bridge {

inline constexpr char kAppScheme[] = "orvaneteam";
inline constexpr char kAppHost[] = "app";
inline constexpr char kAppOrigin[] = "orvaneteam://app";

} // namespace orvane::bridge
