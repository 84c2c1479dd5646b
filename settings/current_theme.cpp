/*
 * Keeps the active theme name under one mutex; current_theme returns a copy, so a later set never
 * changes a text already handed out.
 */
#include "settings/current_theme.hpp"

#include <mutex>

namespace kelvora::settings {

namespace {
std::mutex theme_mutex;
std::string theme_name = "dark";
}  // namespace

std::string current_theme() {
    std::lock_guard<std::mutex> lock(theme_mutex);
    return theme_name;
}

void set_current_theme(std::string_view name) {
    std::lock_guard<std::mutex> lock(theme_mutex);
    theme_name = std::string(name);
}

}  // namespace kelvora::settings
