/*
 * Cuts a body's lines into consecutive ranges for work spread over the cores, and makes sub-lists
 * over those ranges that share the body's storage.
 */
#include "engine/body_chunks.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/ordered_parallel.hpp"

namespace kelvora::engine {

std::vector<LineRange> body_chunks(std::span<const std::string_view> lines, double version, std::size_t target_bytes,
                                   std::size_t per_core) {
    std::vector<LineRange> out;
    const std::size_t n = lines.size();
    if (n == 0) return out;
    if (version < 3.0) {
        out.push_back({0, n});
        return out;
    }
    if (target_bytes == 0) {
        std::size_t total = 0;
        for (std::string_view line : lines) total += line.size();
        // The total bytes are divided by per_core times the worker count, then clamped. For
        // example, 96 MB over 16 × 8 gives 768 KB, which lies inside 64 KB to 1 MB.
        const std::size_t share = total / (std::max<std::size_t>(1, per_core) * worker_count(SIZE_MAX));
        target_bytes = std::clamp<std::size_t>(share, std::size_t{64} << 10, std::size_t{1} << 20);
    }
    std::size_t first = 0, bytes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view line = lines[i];
        // A cut needs the target reached, a range of at least one line, and a line starting with
        // '>'. A range therefore runs past the target up to the next such line.
        if (bytes >= target_bytes && i > first && !line.empty() && line[0] == '>') {
            out.push_back({first, i});
            first = i;
            bytes = 0;
        }
        bytes += line.size();
    }
    // The last range takes whatever remains, even when it is below the target.
    out.push_back({first, n});
    return out;
}

Lines chunk_lines(const Lines& body, LineRange range) {
    Lines out;
    out.share_storage_of(body);
    out.append(body.views().subspan(range.first, range.end - range.first));
    return out;
}

}  // namespace kelvora::engine
