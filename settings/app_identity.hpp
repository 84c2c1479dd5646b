// The program's display name and short version, as plain literals so that texts built from them
// (the window and about-box titles of the translation table) are composed at compile time.
#pragma once
#include <string_view>

#define KELVORA_APP_NAME "Kelvora"
#define KELVORA_APP_VERSION "1.10"

namespace kelvora::settings {

inline constexpr std::string_view APP_NAME = KELVORA_APP_NAME;
inline constexpr std::string_view APP_VERSION = KELVORA_APP_VERSION;
// The full version, as the side log and the About box show it.
inline constexpr std::string_view APP_VERSION_FULL = "1.10.11";
// The program's web address, on the second line of every side log.
inline constexpr std::string_view APP_WEBSITE = "https://kelvora.org";

}  // namespace kelvora::settings
