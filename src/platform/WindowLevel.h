#pragma once

// Window levels, highest in front. From floating up, a window stays above ordinary ones.
namespace WindowLevel {
inline constexpr int normal = 0;
inline constexpr int floating = 3;
inline constexpr int canvas = 1000;
inline constexpr int toolbar = 1001;
inline constexpr int popUp = 1002;
} // namespace WindowLevel
