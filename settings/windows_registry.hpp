// Read-only access to text values of the current user's Windows registry. Systems without a registry
// have no value to give: there the function reports none, so that callers build and run everywhere.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::settings {

// The text of value `name` under `subkey` of the current user's hive (UTF-8), or none when the key or the
// value is missing, unreadable or not text. The key is closed again whether the read succeeds or not.
std::optional<std::string> read_user_registry_text(std::string_view subkey, std::string_view name);

}  // namespace kelvora::settings
