// The program's display name and short version, as plain literals so that texts built from them
// (the window and about-box titles of the translation table) are composed at compile time.
#pragma once
#include <string_view>

#define KELVORA_APP_NAME "Kelvora"
#define KELVORA_APP_VERSION "1.10"

namespace kelvora::settings {

inline constexpr std::string_view APP_NAME = KELVORA_APP_NAME;
inline constexpr std::string_view APP_VERSION = KELVORA_APP_VERSION;

}  // namespace kelvora::settings
