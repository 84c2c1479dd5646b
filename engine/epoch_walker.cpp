/*
 * Cuts a line span into consecutive non-empty blocks, one per next() call, with the cursor i_
 * moved to each block's end. The constructor picks the version's reader pair once; next() clears
 * the block and dispatches by grouping and version. In by_time mode the date of the line that
 * ended the previous block is kept in pending_dt_, so each line is dated only once.
 */
#include "engine/epoch_walker.hpp"

namespace kelvora::engine {

namespace {
// A marker check only, with no date check, matching the RINEX 3/4 flag reader.
bool begins_with_marker(std::string_view line) noexcept { return !line.empty() && line[0] == '>'; }
}  // namespace

EpochWalker::EpochWalker(std::span<const std::string_view> lines, const EpochWalkPolicy& policy) noexcept
    : lines_(lines), policy_(policy), rd_(epoch_readers_for(policy.version)) {}

bool EpochWalker::next(EpochBlock& b) noexcept {
    if (i_ >= lines_.size()) return false;
    b = EpochBlock{};
    if (policy_.grouping == EpochGrouping::by_time) return next_by_time(b);
    return policy_.version < 3.0 ? next_v2(b) : next_v3(b);
}

bool EpochWalker::next_by_time(EpochBlock& b) noexcept {
    const std::size_t n = lines_.size();
    // Only the first call dates the first line; later calls reuse the date read while ending the
    // previous block.
    if (!started_) {
        started_ = true;
        pending_dt_ = rd_.time(lines_[i_]);
    }
    b.first = i_;
    b.dt = pending_dt_;
    // An undated first line leaves the kind loose: the leading block before any epoch.
    if (b.dt) {
        auto fn = rd_.flag_n(lines_[i_]);
        if (fn) b.flag_n = *fn;
        b.kind = fn && !fn->is_observation() ? EpochBlock::Kind::event : EpochBlock::Kind::observation;
    }
    pending_dt_.reset();
    std::size_t j = i_ + 1;
    // The date of the line that stops this scan becomes pending_dt_ for the next call.
    for (; j < n; ++j) {
        pending_dt_ = rd_.time(lines_[j]);
        if (pending_dt_) break;
    }
    b.end = j;
    i_ = j;
    return true;
}

bool EpochWalker::next_v3(EpochBlock& b) noexcept {
    const std::size_t n = lines_.size();
    b.first = i_;
    std::size_t j = i_ + 1;
    while (j < n && !begins_with_marker(lines_[j])) ++j;
    if (auto fn = rd_.flag_n(lines_[i_])) {
        b.flag_n = *fn;
        b.kind = fn->is_observation() ? EpochBlock::Kind::observation : EpochBlock::Kind::event;
    }
    // A loose run ends where the next ">" line begins: that is the next line the flag reader accepts.
    b.end = j;
    b.list_end = j;
    i_ = j;
    return true;
}

bool EpochWalker::next_v2(EpochBlock& b) noexcept {
    const std::size_t n = lines_.size();
    b.first = i_;
    auto fn = rd_.flag_n(lines_[i_]);
    if (!fn) {
        // A loose run ends at the next line the flag reader accepts, which means a fully dated
        // epoch line.
        std::size_t j = i_ + 1;
        while (j < n && !rd_.flag_n(lines_[j])) ++j;
        b.end = b.list_end = j;
        i_ = j;
        return true;
    }
    b.flag_n = *fn;
    if (!fn->is_observation()) {
        b.kind = EpochBlock::Kind::event;
        std::size_t extra = fn->n > 0 ? static_cast<std::size_t>(fn->n) : 0;
        // Comparing the lines left with extra avoids computing i_ + 1 + extra past n: with n=10,
        // i_=7 and extra=5, 2 < 5, so the block ends at 10.
        b.end = b.list_end = (n - i_ - 1 < extra) ? n : i_ + 1 + extra;
        i_ = b.end;
        return true;
    }
    b.kind = EpochBlock::Kind::observation;
    // Satellite list: twelve fields on the epoch line, twelve on each continuation line.
    std::size_t src = i_;
    int rem = fn->n;
    bool complete = true;
    // Twelve satellites per line: for n=25 the loop takes 12, 12 and then 1, advancing src twice,
    // so list_end = first + 3.
    while (rem > 0) {
        rem -= rem < 12 ? rem : 12;
        if (rem > 0) {
            // The body ends inside the list: list_complete turns false and list_end stops at n.
            if (src + 1 >= n) {
                complete = false;
                break;
            }
            ++src;
        }
    }
    b.list_end = src + 1;
    b.list_complete = complete;
    b.end = b.list_end;
    // Records are added only after a complete list and when a record length is set; the block is
    // clipped at the body's end.
    if (complete && policy_.record_length > 0 && fn->n > 0) {
        std::size_t want = static_cast<std::size_t>(fn->n) * static_cast<std::size_t>(policy_.record_length);
        b.end = (n - b.list_end < want) ? n : b.list_end + want;
    }
    i_ = b.end;
    return true;
}

}  // namespace kelvora::engine
