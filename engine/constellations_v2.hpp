// The constellations that occur in a RINEX 2 body, from the system letters of the satellite lists on its
// epoch lines (a blank letter is GPS).
//
// A line is read when it has at least 29 characters (its line end counted), a blank column 1, digits in
// columns 2-3 and an integer satellite count in columns 30-32; the letters at columns 33, 36, ... of its
// first min(count, 12) entries are taken: a letter as written, a blank as G, anything else nothing. A
// dated event line (flag 2 or more) is passed over with the special records it announces, so special
// records never add letters. Continuation lines of long satellite lists are not read (columns 2-3 blank).
#pragma once
#include <cstdint>
#include <set>
#include <span>
#include <string_view>

namespace kelvora::engine {

// Line-by-line form of the finder, for a walker that reads the body for other reasons too: feed every
// body line once, in order.
class ConstellationFinderV2 {
public:
    void feed(std::string_view line);
    const std::set<char>& systems() const noexcept { return systems_; }

private:
    std::int64_t skip_ = 0;  // special records of an event still to pass over
    std::set<char> systems_;
};

std::set<char> detect_constellations_v2(std::span<const std::string_view> data_lines);

}  // namespace kelvora::engine
