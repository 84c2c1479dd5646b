#include "settings/windows_registry.hpp"

namespace kelvora::settings {

// Builds without a registry: the Windows build replaces this body with the registry API
// (open the key for reading, query the value, close the key).
std::optional<std::string> read_user_registry_text(std::string_view, std::string_view) { return std::nullopt; }

}  // namespace kelvora::settings
