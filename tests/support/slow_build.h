// Builds under a sanitizer run several times slower: tests that play many games play fewer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool slowBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool slowBuild = true;
#else
constexpr bool slowBuild = false;
#endif
#else
constexpr bool slowBuild = false;
#endif
