// The input of the RINEX harnesses loaded as an observation file, with the number its choices are drawn
// from; nothing when the loader refuses it (no "RINEX VERSION / TYPE" or "END OF HEADER" line), which
// is its documented answer, not a fault.
#pragma once
#include <optional>
#include <stdexcept>

#include "engine/rinex_file.hpp"
#include "fuzz_support.hpp"

namespace kelvora::fuzz {

struct RinexInput {
    engine::RinexFile file;
    std::uint64_t hash = 0;
};

inline std::optional<RinexInput> load_rinex_input(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = as_text(data, size);
    try {
        return RinexInput{engine::load_rinex_text(bytes), input_hash(bytes)};
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

}  // namespace kelvora::fuzz
