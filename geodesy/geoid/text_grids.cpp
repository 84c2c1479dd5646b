// Loaders of the text and point-list grid formats (.dat, .gra, .grd, .mnt/.tac).
#include <stdexcept>

#include "geodesy/geoid/geoid_grid.hpp"

namespace kelvora::geodesy {

void IGNGeoidGrid::_load_dat(const std::string&) { throw std::runtime_error("Format .dat non encore pris en charge"); }
void IGNGeoidGrid::_load_ggf(const std::string&) { throw std::runtime_error("Format .ggf non encore pris en charge"); }
void IGNGeoidGrid::_load_gra(const std::string&) { throw std::runtime_error("Format .gra non encore pris en charge"); }
void IGNGeoidGrid::_load_grd(const std::string&) { throw std::runtime_error("Format .grd non encore pris en charge"); }
void IGNGeoidGrid::_load_ign(const std::string&) { throw std::runtime_error("Format .mnt/.tac non encore pris en charge"); }

}  // namespace kelvora::geodesy
