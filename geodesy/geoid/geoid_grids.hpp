// The geoid grids loaded during the run, shared by the projection dialogs: at most one per file name,
// only grids that loaded successfully, not stored between runs. Changed on the interface thread only.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "geodesy/geoid/geoid_grid.hpp"

namespace kelvora::geodesy {

using GeoidGridPtr = std::shared_ptr<const IGNGeoidGrid>;

// The program-wide collection, empty at start.
std::vector<GeoidGridPtr>& GEOID_GRIDS();

// The grid of that file name, or null.
GeoidGridPtr find_geoid_grid(std::string_view filename);
// Adds an available grid at the end, after removing any grid of the same file name (the list is in order
// of loading, and the computation falls back on its first grid); an unavailable grid is not kept (false).
bool keep_geoid_grid(GeoidGridPtr grid);
// Removes the grid of that file name; false when there is none.
bool remove_geoid_grid(std::string_view filename);

}  // namespace kelvora::geodesy
