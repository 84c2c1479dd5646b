/*
 * Turns a path into a LoadOutcome on a detached thread. The engine loads the file, the epochs are
 * counted, and the header values are read and completed from the body's dated epoch lines, each
 * completion flagged in OrigVals. Errors become outcome kinds instead of escaping, and the outcome
 * reaches the caller's callback on the worker thread, stamped with the load's generation.
 */
#include "ui/mainwindow/load_job.hpp"

#include "engine/epoch_lines.hpp"
#include "engine/time_bounds.hpp"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace kelvora::ui::mainwindow {

namespace {

using EpochParser = std::optional<DateTime> (*)(std::string_view) noexcept;

// The version picks the epoch-line parser; both parsers share one signature, so callers hold a
// plain function pointer.
EpochParser parser_for(double version) {
    return engine::is_rinex2(version) ? &engine::parse_epoch_header_v2 : &engine::parse_epoch_header_v3v4;
}

}  // namespace

std::optional<double> interval_from_body(std::span<const std::string_view> data_lines, double version) {
    EpochParser parse = parser_for(version);
    std::vector<DateTime> times;
    for (std::string_view line : data_lines) {
        if (auto t = parse(line)) {
            times.push_back(*t);
            // Lines that do not parse as epochs are skipped; the scan stops at the tenth dated
            // line, giving at most nine steps.
            if (times.size() == 10) break;
        }
    }
    std::vector<double> steps;
    for (std::size_t i = 1; i < times.size(); ++i) {
        double d = times[i].seconds_since(times[i - 1]);
        // Zero or negative steps (repeated or backward times) are dropped. For an even count the
        // median is the upper middle: steps 1, 30, 30, 30 give index 2, so 30.
        if (d > 0) steps.push_back(d);
    }
    if (steps.empty()) return std::nullopt;
    std::sort(steps.begin(), steps.end());
    return steps[steps.size() / 2];
}

OrigVals build_orig_vals(const engine::RinexFile& file, std::int64_t epoch_count) {
    OrigVals o;
    o.header = engine::read_header_values(file.content());
    if (epoch_count >= 1) {
        EpochParser parse = parser_for(file.version);
        // The first dated line from the front, the last one from the back: the body is walked once at most.
        for (std::string_view line : file.data_lines) {
            if (auto t = parse(line)) {
                o.data_first = t;
                break;
            }
        }
        const auto views = file.data_lines.views();
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            if (auto t = parse(*it)) {
                o.data_last = t;
                break;
            }
        }
    }
    // The body only fills values the header lacks. A header value is kept even if the body
    // disagrees, and the flags record which values came from the body.
    if (!o.header.time_last && o.data_last) {
        o.header.time_last = o.data_last;
        o.time_last_computed = true;
    }
    if (!o.header.time_first && o.data_first) {
        o.header.time_first = o.data_first;
        o.time_first_computed = true;
    }
    // At least two epochs are needed for one step.
    if (!o.header.interval && epoch_count >= 2) {
        if (auto iv = interval_from_body(file.data_lines, file.version)) {
            o.header.interval = iv;
            o.interval_computed = true;
        }
    }
    return o;
}

LoadOutcome read_for_window(const std::string& path, std::uint64_t generation) {
    LoadOutcome out;
    out.generation = generation;
    engine::RinexFile rinex;
    try {
        rinex = engine::load_rinex_file(path);
    } catch (const std::invalid_argument& e) {
        out.kind = LoadOutcome::Kind::analysis_error;
        out.message = e.what();
        return out;
    } catch (const std::exception& e) {
        out.kind = LoadOutcome::Kind::read_error;
        out.message = e.what();
        return out;
    }
    try {
        auto f = std::make_shared<LoadedFile>();
        f->path = path;
        f->generation = generation;
        f->epoch_count = engine::count_epochs(rinex.data_lines, rinex.version);
        f->orig = build_orig_vals(rinex, f->epoch_count);
        // The file is moved in only after build_orig_vals has read it, and out.file is set only
        // when every step succeeded.
        f->file = std::move(rinex);
        out.file = std::move(f);
    } catch (const std::exception& e) {
        out.kind = LoadOutcome::Kind::analysis_error;
        out.message = e.what();
    }
    return out;
}

void start_load_job(std::string path, std::uint64_t generation, std::function<void(LoadOutcome)> deliver) {
    std::thread([path = std::move(path), generation, deliver = std::move(deliver)] {
        LoadOutcome outcome;
        try {
            outcome = read_for_window(path, generation);
        } catch (const std::exception& e) {   // memory exhausted while building the result
            outcome.kind = LoadOutcome::Kind::read_error;
            // The outcome here is default-built, so the generation is set again for the window to
            // match it.
            outcome.generation = generation;
            outcome.message = e.what();
        }
        deliver(std::move(outcome));
    }).detach();
}

}  // namespace kelvora::ui::mainwindow
