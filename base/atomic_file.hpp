// Whole-file reads and atomic writes. A write goes to a temporary file in the destination's folder, is
// flushed to disk and renamed over the destination, so a failure never leaves a truncated file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Writes `data` atomically; throws std::runtime_error with the reason on failure (the temporary file is
// removed and the destination left as it was).
void write_file_atomic(const std::filesystem::path& dest, std::string_view data);

// The same, reporting failure as false instead of throwing (settings writers ignore write errors).
bool try_write_file_atomic(const std::filesystem::path& dest, std::string_view data) noexcept;

// The whole file as bytes; empty when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// Skips a leading UTF-8 byte order mark.
std::string_view skip_bom(std::string_view s) noexcept;

}  // namespace kelvora
