#include "geodesy/sources/ign_report.hpp"

#include <algorithm>

#include "geodesy/sources/number_text.hpp"
#include "geodesy/sources/pattern.hpp"

namespace kelvora::geodesy::sources {

namespace {

// Byte offset `n` code points after `from`, or the end of the text.
std::size_t advance_code_points(std::string_view s, std::size_t from, std::size_t n) {
    std::size_t i = from;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --n;
    }
    return i;
}

}  // namespace

ReportResult _parse_ign_report(const std::filesystem::path& path) {
    static const Pattern station(R"(EN-TETE NOM STATION\s*:\s*(\S+))");
    static const Pattern block(R"(POSITION\s+(\S+)\s+EPOQUE\s+([\d.]+)\s+\(([^)]+)\))", Pattern::ignore_case);
    static const Pattern coords(R"(X:\s*([-\d.]+)\s+Y:\s*([-\d.]+)\s+Z:\s*([-\d.]+))");
    // Coordinates are looked for in the 200 characters that follow a block, and never beyond the start
    // of the next block: a block without coordinates of its own must not take its neighbour's.
    constexpr std::size_t kWindow = 200;

    const std::string text = read_text_report(path);
    ReportResult result;
    if (const auto m = station.search(text)) result.station = std::string(m->group(1));

    const std::vector<PatternMatch> blocks = block.find_all(text);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const PatternMatch& b = blocks[i];
        std::size_t end = advance_code_points(text, b.end, kWindow);
        if (i + 1 < blocks.size()) end = std::min(end, blocks[i + 1].start);
        const std::string_view window = std::string_view(text).substr(b.end, end - b.end);
        // The block's own coordinates are those of the first "X:" label in the window; when they cannot be
        // read there, a later triple (the sigma line's) is not taken in their place.
        const std::size_t label = window.find("X:");
        if (label == std::string_view::npos) continue;
        const auto c = coords.search(window, label);
        if (!c || c->start != label) continue;
        FrameRecord r;
        r.ref = std::string(b.group(1));
        r.epoch = _fmt_epoch(b.group(2));
        r.name = epoch_name(r.ref, r.epoch);
        r.x = to_coordinate(c->group(1));
        r.y = to_coordinate(c->group(2));
        r.z = to_coordinate(c->group(3));
        result.frames.push_back(std::move(r));
    }
    return result;
}

}  // namespace kelvora::geodesy::sources
