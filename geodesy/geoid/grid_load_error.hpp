// The one failure of a geoid grid loader that the file's content causes: thrown with the French message
// the grid then reports, and turned into load_error() by the grid's constructor.
#pragma once
#include <stdexcept>
#include <string>

namespace kelvora::geodesy {

class GridLoadError : public std::runtime_error {
public:
    explicit GridLoadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kelvora::geodesy
