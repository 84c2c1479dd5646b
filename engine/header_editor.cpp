#include "engine/header_editor.hpp"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text.hpp"
#include "base/utf8.hpp"
#include "engine/header_format.hpp"

namespace kelvora::engine {

namespace {

constexpr std::string_view COMMENT = "COMMENT";
constexpr std::string_view OBS_TYPES = "SYS / # / OBS TYPES";

// The line less its trailing line feeds; a carriage return stays (trimming removes it where it matters).
std::string_view text_of(std::string_view line) noexcept {
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

// A given text as it enters a RINEX line: each non-ASCII code point becomes "?", so that byte counts
// are code-point counts from here on.
std::string ascii(const std::string& utf8) { return to_ascii_qmark(utf8); }

// Three numbers in fixed point with four decimals, each right-aligned in 14 columns.
std::string triple_value(const Triple& t, std::string_view what) {
    for (double v : t)
        if (!std::isfinite(v)) throw std::invalid_argument(fmt::format("{}: not a finite number", what));
    return fmt::format("{:14.4f}{:14.4f}{:14.4f}", t[0], t[1], t[2]);
}

// A field of the old line, trimmed, or the given text; left-aligned in 20 columns, never cut.
std::string field20(const std::optional<std::string>& given, std::string_view text, std::size_t first) {
    std::string v = is_given(given) ? ascii(*given) : std::string(trim(col(text, first, first + 19)));
    return ljust(v, 20);
}

struct Flags {
    bool stamp = false, marker_number = false, marker_type = false, xyz = false, delta = false, interval = false,
         time_first = false, time_last = false;
};

class Editor {
public:
    Editor(const Lines& in, const EditSettings& cfg, double version, const DateTime& now)
        : in_(in), cfg_(cfg), v3_(version >= 3.0), stamp_(program_stamp_line(now)) {
        out_.share_storage_of(in);
        out_.reserve(in.size() + 8);
        for (std::string_view line : in) {
            std::string_view text = text_of(line);
            std::string_view label = header_label(text);
            if (label == COMMENT && text.find(KELVORA_COMMENT_PREFIX) != std::string_view::npos) flags_.stamp = true;
            if (label == "MARKER NUMBER") flags_.marker_number = true;
            if (label == "MARKER TYPE") flags_.marker_type = true;
            if (label == "APPROX POSITION XYZ") flags_.xyz = true;
            if (label == "ANTENNA: DELTA H/E/N") flags_.delta = true;
            if (label == "INTERVAL") flags_.interval = true;
            if (label == "TIME OF FIRST OBS") flags_.time_first = true;
            if (label == "TIME OF LAST OBS") flags_.time_last = true;
        }
        // Values are checked before anything is built, whether or not the header has their line.
        if (cfg.interval && !std::isfinite(*cfg.interval)) throw std::invalid_argument("interval: not a finite number");
        if (cfg.xyz) xyz_value_ = triple_value(*cfg.xyz, "xyz");
        if (cfg.delta) delta_value_ = triple_value(*cfg.delta, "delta");
        if (is_given(cfg.marker_type)) marker_type_line_ = _fmt60(ascii(*cfg.marker_type), "MARKER TYPE");
    }

    Lines run() {
        for (std::size_t i = 0; i < in_.size(); ++i) handle(i);
        return std::move(out_);
    }

private:
    void emit(std::string_view built) { out_.push_new(built); }

    void handle(std::size_t i) {
        const std::string_view line = in_[i];
        const std::string_view text = text_of(line);
        const std::string_view label = header_label(text);
        // Earlier stamps are replaced where they stand; earlier signal comments go.
        if (label == COMMENT && text.find(KELVORA_COMMENT_PREFIX) != std::string_view::npos) {
            emit(stamp_);
            return;
        }
        if (label == COMMENT && text.find(KELVORA_SIGNAL_PREFIX) != std::string_view::npos) return;
        if (!flags_.stamp && i == 3) emit(stamp_);

        std::optional<std::string> rewritten;
        if (!label_rule(i, text, label, rewritten)) return;
        if (label == "END OF HEADER") end_of_header_insertions();
        output(rewritten, i);
    }

    // Applies the rule of the line's label. Returns false when the rule has output or dropped the line
    // itself; otherwise `rewritten` holds the new line, if any, still to be output.
    bool label_rule(std::size_t i, std::string_view text, std::string_view label, std::optional<std::string>& rw) {
        const EditSettings& c = cfg_;
        if (label == "MARKER NAME") {
            if (is_given(c.marker_name)) rw = _fmt60(ascii(*c.marker_name), "MARKER NAME");
            output(rw, i);
            if (!flags_.marker_number) {
                if (is_given(c.marker_number)) emit(_fmt60(ascii(*c.marker_number), "MARKER NUMBER"));
                insert_marker_type();
            }
            return false;
        }
        if (label == "MARKER NUMBER") {
            if (is_given(c.marker_number)) rw = _fmt60(ascii(*c.marker_number), "MARKER NUMBER");
            if (marker_type_to_insert()) {
                output(rw, i);
                insert_marker_type();
                return false;
            }
            return true;
        }
        if (label == "MARKER TYPE") {
            if (v3_ && is_given(c.marker_type)) rw = marker_type_line_;
            return true;
        }
        if (label == "OBSERVER / AGENCY") {
            // The agency is one field of columns 21-60: a given one replaces all of it, and only when none
            // is given do the old columns 21-60 stay as they are.
            if (is_given(c.observer) || is_given(c.agency)) {
                std::string agency = is_given(c.agency) ? ascii(*c.agency) : std::string(col(text, 21, 60));
                while (!agency.empty() && agency.back() == '\r') agency.pop_back();
                std::string v = field20(c.observer, text, 1) + ljust(agency, 40);
                if (v.size() > 60) v.resize(60);  // never push the label out of columns 61-80
                rw = _fmt60(v, "OBSERVER / AGENCY");
            }
            return true;
        }
        if (label == "REC # / TYPE / VERS") {
            if (is_given(c.rec_number) || is_given(c.rec_type) || is_given(c.rec_vers))
                rw = _fmt60(field20(c.rec_number, text, 1) + field20(c.rec_type, text, 21) +
                                field20(c.rec_vers, text, 41),
                            "REC # / TYPE / VERS");
            return true;
        }
        if (label == "ANT # / TYPE") {
            if (is_given(c.ant_number) || is_given(c.ant_type))
                rw = _fmt60(field20(c.ant_number, text, 1) + field20(c.ant_type, text, 21), "ANT # / TYPE");
            const bool xyz_here = xyz_to_insert(), delta_here = !flags_.delta && c.delta;
            if (xyz_here || delta_here) {
                output(rw, i);
                if (xyz_here) insert_xyz();
                if (delta_here) emit(_fmt60(delta_value_, "ANTENNA: DELTA H/E/N"));
                return false;
            }
            return true;
        }
        if (label == "APPROX POSITION XYZ") {
            if (c.xyz) rw = _fmt60(xyz_value_, "APPROX POSITION XYZ");
            return true;
        }
        if (label == "ANTENNA: DELTA H/E/N") {
            if (xyz_to_insert()) insert_xyz();  // a header without ANT # / TYPE: the position goes before
            if (c.delta) rw = _fmt60(delta_value_, "ANTENNA: DELTA H/E/N");
            return true;
        }
        if (label == "INTERVAL") {
            if (c.interval) rw = interval_line();
            return true;
        }
        if (label == "TIME OF FIRST OBS") {
            if (c.time_first) rw = _format_time_obs(*c.time_first, text, "TIME OF FIRST OBS");
            if (!flags_.time_last && c.time_last) {
                output(rw, i);
                emit(_format_time_obs(*c.time_last, BLANK_REFERENCE, "TIME OF LAST OBS"));
                return false;
            }
            return true;
        }
        if (label == "TIME OF LAST OBS") {
            if (c.time_last) rw = _format_time_obs(*c.time_last, text, "TIME OF LAST OBS");
            return true;
        }
        if (label == "SYS / PHASE SHIFT") return keep_system_line(text, last_phase_sys_);
        if (label == "SYS / SCALE FACTOR") return keep_system_line(text, last_scale_sys_);
        if (label == "GLONASS SLOT / FRQ #" || label == "GLONASS COD/PHS/BIS")
            return !c.phase_disabled_sys.contains("R");
        if (label == "SYS / DCBS APPLIED" || label == "SYS / PCVS APPLIED")
            return !c.phase_disabled_sys.contains(std::string(trim(col(text, 1, 1))));
        if (label == OBS_TYPES) {
            if (!keep_system_line(text, last_obs_sys_)) return false;
            out_.push_back(in_[i]);
            std::string_view next = i + 1 < in_.size() ? text_of(in_[i + 1]) : std::string_view{};
            bool continued = header_label(next) == OBS_TYPES && trim(col(next, 1, 1)).empty();
            if (!continued) signal_comments();
            return false;
        }
        return true;
    }

    // Outputs the line, rewritten or as it came.
    void output(const std::optional<std::string>& rw, std::size_t i) {
        if (rw) emit(*rw);
        else out_.push_back(in_[i]);
    }

    // A line of a per-system block: a letter in column 1 opens the block of that system, a blank column 1
    // continues the block before it; the line stays unless its block's system is removed.
    bool keep_system_line(std::string_view text, std::string& carried) {
        std::string_view sys = trim(col(text, 1, 1));
        if (!sys.empty()) carried = std::string(sys);
        return !cfg_.phase_disabled_sys.contains(carried);
    }

    bool marker_type_to_insert() const { return !flags_.marker_type && v3_ && is_given(cfg_.marker_type); }
    void insert_marker_type() {
        if (marker_type_to_insert()) emit(marker_type_line_);
    }

    // A position given for a header without APPROX POSITION XYZ goes at its place: after ANT # / TYPE,
    // else before ANTENNA: DELTA H/E/N, else before END OF HEADER; once.
    bool xyz_to_insert() const { return !flags_.xyz && cfg_.xyz && !xyz_inserted_; }
    void insert_xyz() {
        emit(_fmt60(xyz_value_, "APPROX POSITION XYZ"));
        xyz_inserted_ = true;
    }

    std::string interval_line() const { return _fmt60(fmt::format("{:10.3f}", *cfg_.interval), "INTERVAL"); }

    void end_of_header_insertions() {
        if (xyz_to_insert()) insert_xyz();
        if (!flags_.interval && cfg_.interval) emit(interval_line());
        if (!flags_.time_first && cfg_.time_first) {
            emit(_format_time_obs(*cfg_.time_first, BLANK_REFERENCE, "TIME OF FIRST OBS"));
            if (!flags_.time_last && cfg_.time_last)
                emit(_format_time_obs(*cfg_.time_last, BLANK_REFERENCE, "TIME OF LAST OBS"));
        }
    }

    // One COMMENT per removed signal of the constellation whose block just closed, in sorted order.
    void signal_comments() {
        for (const SignalKey& sig : cfg_.phase_disabled_sigs) {
            if (sig.first != last_obs_sys_) continue;
            emit(_fmt60(ascii(sig.first) + "-" + ascii(sig.second) + " " + std::string(KELVORA_SIGNAL_PREFIX), COMMENT));
        }
    }

    // A reference line whose time-system field is blank.
    static constexpr std::string_view BLANK_REFERENCE =
        "                                                                                ";

    const Lines& in_;
    const EditSettings& cfg_;
    const bool v3_;
    const std::string stamp_;
    std::string marker_type_line_, xyz_value_, delta_value_;
    Flags flags_;
    bool xyz_inserted_ = false;
    Lines out_;
    std::string last_obs_sys_, last_phase_sys_, last_scale_sys_;
};

}  // namespace

std::string program_stamp_line(const DateTime& when) {
    return _fmt60(fmt::format("{} {:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", KELVORA_COMMENT_PREFIX, when.year(),
                              when.month(), when.day(), when.hour(), when.minute(), when.second()),
                  COMMENT);
}

Lines edit_header(const Lines& header_lines, const EditSettings& cfg, double version, const LocalClock& clock) {
    const DateTime now = clock ? clock() : local_now();
    return Editor(header_lines, cfg, version, now).run();
}

}  // namespace kelvora::engine
