/*
 * Walks the body in time-dated blocks and copies each block into a list sharing the source's
 * storage, leaving out any observation block whose lines after its epoch line are all white space.
 */
#include "engine/empty_epochs.hpp"

#include "base/text.hpp"
#include "engine/epoch_walker.hpp"

namespace kelvora::engine {

namespace {

bool all_blank(std::span<const std::string_view> lines) noexcept {
    for (std::string_view line : lines)
        for (char c : line)
            if (!is_ws(c)) return false;
    return true;
}

}  // namespace

Lines _drop_empty_epochs(const Lines& data_lines, double version) {
    const auto lines = data_lines.views();
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(lines.size());
    EpochWalker walk(lines, {version, EpochGrouping::by_time});
    EpochBlock b;
    while (walk.next(b)) {
        const auto block = lines.subspan(b.first, b.end - b.first);
        // subspan(1) skips the epoch line, so an epoch line followed by nothing at all also counts
        // as blank and is dropped.
        if (b.kind == EpochBlock::Kind::observation && all_blank(block.subspan(1))) continue;
        out.append(block);
    }
    return out;
}

}  // namespace kelvora::engine
