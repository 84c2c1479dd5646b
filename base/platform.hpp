// Which operating system the program was built for; fixed for the whole run. Code that must act
// differently on Windows or macOS reads these flags rather than testing macros of its own.
#pragma once

namespace kelvora {

#if defined(_WIN32)
inline constexpr bool IS_WINDOWS = true;
#else
inline constexpr bool IS_WINDOWS = false;
#endif

#if defined(__APPLE__)
inline constexpr bool IS_MACOS = true;
#else
inline constexpr bool IS_MACOS = false;
#endif

}  // namespace kelvora
