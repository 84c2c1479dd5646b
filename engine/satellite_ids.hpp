// Satellite ids of a RINEX body as 3-byte keys, the id rules of both layouts, and the selections of
// satellites and constellations that the removals test against.
//
// An id is the system letter followed by the satellite number as the file writes it ("G05"): no zero is
// added, no case changed, an inner blank kept ("G 5"). RINEX 3/4: the first three characters of a record
// line, trimmed. RINEX 2: a satellite field (three characters at columns 33+3k to 35+3k of an epoch or
// continuation line) trimmed; when it does not begin with a letter (a blank system position, which
// RINEX 2 reads as GPS) the id is "G" followed by the field's second and third characters, white space
// at their end removed (" 05" gives "G05").
#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::engine {

// An id of one to three characters held by value (no allocation).
class SatId {
public:
    SatId() = default;
    // Nothing when `text` is empty or longer than three characters.
    static std::optional<SatId> from(std::string_view text) noexcept;

    std::string_view view() const noexcept { return {c_.data(), len_}; }
    std::string str() const { return std::string(view()); }
    char system() const noexcept { return c_[0]; }
    // A number that orders ids as their texts do.
    std::uint32_t key() const noexcept {
        return (std::uint32_t(std::uint8_t(c_[0])) << 24) | (std::uint32_t(std::uint8_t(c_[1])) << 16) |
               (std::uint32_t(std::uint8_t(c_[2])) << 8) | len_;
    }
    friend bool operator==(const SatId& a, const SatId& b) noexcept { return a.key() == b.key(); }
    friend auto operator<=>(const SatId& a, const SatId& b) noexcept { return a.key() <=> b.key(); }

private:
    std::array<char, 3> c_{};
    std::uint8_t len_ = 0;
};

// Id of a RINEX 3/4 record line: its first three characters (fewer on a short line) trimmed; nothing when
// that leaves nothing. The census further requires a letter first; the removal compares it as it is.
std::optional<SatId> v3_record_id(std::string_view line) noexcept;

// The raw text of RINEX 2 satellite field k (0-11) of a line: the slice [32+3k, 35+3k), short or empty
// where the line ends (its line end counted as part of the line).
std::string_view v2_field_raw(std::string_view line, int k) noexcept;
// Id of a raw RINEX 2 field by the rule above; nothing when the field trims to nothing.
std::optional<SatId> v2_field_id(std::string_view raw) noexcept;
// System letter of a raw RINEX 2 field for the constellation removal: its first character, "G" when that
// is blank or the field is empty.
char v2_field_system(std::string_view raw) noexcept;

// A set of satellite ids, matched exactly (case and inner blanks count). Ids longer than three
// characters can match nothing in a file and are not held.
class SatSelection {
public:
    SatSelection() = default;
    SatSelection(std::initializer_list<std::string_view> ids);
    template <class Range>
    static SatSelection of(const Range& ids) {
        SatSelection s;
        for (const auto& id : ids) s.add(id);
        return s;
    }
    void add(std::string_view id);
    bool empty() const noexcept { return keys_.empty(); }
    bool contains(const SatId& id) const noexcept;

private:
    std::vector<std::uint32_t> keys_;  // sorted
};

// A set of one-letter system codes, matched exactly.
class SystemSelection {
public:
    SystemSelection() = default;
    SystemSelection(std::initializer_list<std::string_view> systems);
    template <class Range>
    static SystemSelection of(const Range& systems) {
        SystemSelection s;
        for (const auto& x : systems) s.add(x);
        return s;
    }
    // Codes other than one character can match no record and are not held.
    void add(std::string_view system);
    bool empty() const noexcept { return count_ == 0; }
    bool contains(char c) const noexcept { return on_[static_cast<std::uint8_t>(c)]; }

private:
    std::array<bool, 256> on_{};
    int count_ = 0;
};

}  // namespace kelvora::engine
