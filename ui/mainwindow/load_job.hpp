// Reading a RINEX file for the main window, off the UI thread. The job reads the whole file into one
// buffer, detects its line ending and version, splits header and body, counts the epochs, reads the
// header values and completes them from the body (first and last dated epoch, interval as the median of
// the first steps). It touches no Tcl: the outcome is handed to a callback that posts it to the UI thread
// with the number of the load it belongs to, and the window drops it when a newer load has started.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/mainwindow/loaded_file.hpp"

namespace kelvora::ui::mainwindow {

struct LoadOutcome {
    enum class Kind { ok, read_error, analysis_error };
    Kind kind = Kind::ok;
    std::uint64_t generation = 0;
    std::shared_ptr<LoadedFile> file;   // set when ok
    std::string message;                // the error's description otherwise
};

// The interval of a body from its first ten dated epoch lines: the positive steps between consecutive
// ones, sorted, the element at index n / 2. Nothing with fewer than two dated lines or no positive step.
std::optional<double> interval_from_body(std::span<const std::string_view> data_lines, double version);

// The header values as loaded, completed from the body.
OrigVals build_orig_vals(const engine::RinexFile& file, std::int64_t epoch_count);

// The whole job, on the calling thread: never throws, the failures are in the outcome.
LoadOutcome read_for_window(const std::string& path, std::uint64_t generation);

// Runs read_for_window on a thread of its own (detached) and hands the outcome to `deliver` there.
void start_load_job(std::string path, std::uint64_t generation, std::function<void(LoadOutcome)> deliver);

}  // namespace kelvora::ui::mainwindow
