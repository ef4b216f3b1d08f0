/*
 * Compile-time identity strings: product and window names, the bundle id that prefixes per-user
 * file and folder names, the version, the tray tip and the start-hidden argument.
 */
#pragma once

namespace orvane::app {

inline constexpr char kProductName[] = "OrvaneTeam";
inline constexpr char kBundleId[] = "com.orvanepro.ridaredizezuv";
inline constexpr char kVersion[] = "0.1.0";
inline constexpr char kWindowTitle[] = "OrvaneTeam — Work Visible. Teams Stronger.";
inline constexpr char kTrayToolTip[] = "OrvaneTeam — saving recordings and screenshots";
inline constexpr char kMinimizedArgument[] = "--minimized";

} // namespace orvane::app
