#include "engine/event_removal.hpp"

#include "engine/epoch_walker.hpp"
#include "engine/rinex2_event_line.hpp"

namespace kelvora::engine {

Lines to_static_file(const Lines& data_lines, double version) {
    const auto lines = data_lines.views();
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(lines.size());
    EpochBlock b;
    if (version >= 3.0) {
        // Epochs run from one ">" line to the next, events included.
        EpochWalker walk(lines, {version, EpochGrouping::by_layout});
        while (walk.next(b))
            if (b.kind != EpochBlock::Kind::event) out.append(lines.subspan(b.first, b.end - b.first));
        return out;
    }
    // RINEX 2: blocks between dated lines; an undated event inside one ends what is kept of it, since it
    // and everything after it up to the next dated line belong to that event.
    EpochWalker walk(lines, {version, EpochGrouping::by_time});
    while (walk.next(b)) {
        if (b.kind == EpochBlock::Kind::event) continue;
        std::size_t end = b.first + (b.dt ? 1 : 0);
        while (end < b.end && !rinex2_undated_event(lines[end])) ++end;
        out.append(lines.subspan(b.first, end - b.first));
    }
    return out;
}

std::size_t count_event_blocks(const Lines& data_lines, double version) {
    const auto lines = data_lines.views();
    std::size_t n = 0;
    EpochBlock b;
    if (version >= 3.0) {
        EpochWalker walk(lines, {version, EpochGrouping::by_layout});
        while (walk.next(b)) n += b.kind == EpochBlock::Kind::event;
        return n;
    }
    EpochWalker walk(lines, {version, EpochGrouping::by_time});
    while (walk.next(b)) {
        if (b.kind == EpochBlock::Kind::event) {
            ++n;
            continue;
        }
        for (std::size_t i = b.first + (b.dt ? 1 : 0); i < b.end; ++i) n += rinex2_undated_event(lines[i]).has_value();
    }
    return n;
}

}  // namespace kelvora::engine
