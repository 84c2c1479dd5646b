// The name of the active colour theme, kept at the settings layer so that the settings writer can store
// it: "dark" at program start, then whatever name the interface's theme switch last applied (an unknown
// name is kept as it is, so it survives a save). Safe to call from any thread.
#pragma once
#include <string>
#include <string_view>

namespace kelvora::settings {

std::string current_theme();
void set_current_theme(std::string_view name);

}  // namespace kelvora::settings
