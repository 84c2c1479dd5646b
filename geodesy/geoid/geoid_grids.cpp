/*
 * Keeps the run's geoid grids in one function-local static vector, matched by the grids' file
 * names: lookup and removal share one linear search, and keeping a grid replaces any grid of the
 * same name by appending the new one at the end.
 */
#include "geodesy/geoid/geoid_grids.hpp"

#include <algorithm>

namespace kelvora::geodesy {

std::vector<GeoidGridPtr>& GEOID_GRIDS() {
    static std::vector<GeoidGridPtr> grids;
    return grids;
}

namespace {
auto position_of(std::string_view filename) {
    auto& grids = GEOID_GRIDS();
    return std::find_if(grids.begin(), grids.end(), [&](const GeoidGridPtr& g) { return g->filename() == filename; });
}
}  // namespace

GeoidGridPtr find_geoid_grid(std::string_view filename) {
    const auto it = position_of(filename);
    return it == GEOID_GRIDS().end() ? nullptr : *it;
}

bool keep_geoid_grid(GeoidGridPtr grid) {
    if (!grid || !grid->available()) return false;
    const std::string name = grid->filename();
    // Removing every same-named grid before appending keeps at most one grid per file name and
    // moves a reloaded grid to the end of the list.
    std::erase_if(GEOID_GRIDS(), [&](const GeoidGridPtr& g) { return g->filename() == name; });
    GEOID_GRIDS().push_back(std::move(grid));
    return true;
}

bool remove_geoid_grid(std::string_view filename) {
    const auto it = position_of(filename);
    if (it == GEOID_GRIDS().end()) return false;
    GEOID_GRIDS().erase(it);
    return true;
}

}  // namespace kelvora::geodesy
