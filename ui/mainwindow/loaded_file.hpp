// The file the main window has loaded, as one immutable object: the engine's file in memory (one shared
// text buffer, header and data lines as views into it), the header values as loaded (`_orig_vals`), the
// epoch count and the number of the load that produced it. Sections and background jobs share it through
// a shared_ptr<const LoadedFile>; nothing ever changes it after the load, so a worker may keep a copy of
// the pointer while the window moves on to another file.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/datetime.hpp"
#include "engine/header_values.hpp"
#include "engine/rinex_file.hpp"

namespace kelvora::ui::mainwindow {

// The header values as loaded, completed from the body: what the form is compared with.
struct OrigVals {
    engine::HeaderValues header;          // the fifteen header values; time_first/time_last/interval completed
    std::optional<DateTime> data_first;   // time of the first dated epoch line of the body
    std::optional<DateTime> data_last;    // time of the last dated epoch line
    bool time_first_computed = false;     // time_first was taken from the body
    bool time_last_computed = false;      // time_last was taken from the body
    bool interval_computed = false;       // interval was computed from the body
};

struct LoadedFile {
    std::string path;          // as given to the load, unchanged
    engine::RinexFile file;    // buffer, header_lines, data_lines, version, src_newline
    std::int64_t epoch_count = 0;
    OrigVals orig;
    std::uint64_t generation = 0;   // the number of the load that produced it

    double version() const noexcept { return file.version; }
};

using LoadedFilePtr = std::shared_ptr<const LoadedFile>;

}  // namespace kelvora::ui::mainwindow
