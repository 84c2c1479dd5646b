// A body cut into chunks for work spread over the cores. A chunk is a line list like any other (it shares
// the storage of the body), so every body step runs on a chunk as it runs on a whole body; the chunks'
// results written one after another give what the step gives on the whole body.
//
// RINEX 3/4 bodies are cut only before a line that begins with ">": every epoch, event or not, runs to
// the next such line in every walk of that layout (the block walker, the census, the removals and the
// conversion to RINEX 2), so no epoch is ever split and no walk carries anything across the cut. A RINEX 2
// body, whose epochs can only be found by walking from its start, comes as one chunk.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "engine/lines.hpp"

namespace kelvora::engine {

struct LineRange {
    std::size_t first = 0;  // lines [first, end)
    std::size_t end = 0;
};

// Ranges covering `lines` exactly, in order, each about `target_bytes` long (one range for a body too
// small to cut, or one that cannot be cut). 0 picks the size: `per_core` chunks per core (sixteen),
// between 64 KB and 1 MB, so that the cores share the work evenly and the chunks in flight stay small
// (their buffers are then used again by the chunks after them, in pages already in memory).
std::vector<LineRange> body_chunks(std::span<const std::string_view> lines, double version,
                                   std::size_t target_bytes = 0, std::size_t per_core = 16);

// The lines of `range` as a list of their own, keeping the body's storage alive.
Lines chunk_lines(const Lines& body, LineRange range);

}  // namespace kelvora::engine
