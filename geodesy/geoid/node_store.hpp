// Node store of a geoid grid held in memory: node (ri, ci) -> (undulation in metres, precision code text).
//
// Nodes of the grid lattice (0 <= ri < nrows, 0 <= ci < ncols) live in dense arrays; a node outside the
// lattice (an explicit IGN body may name one) goes to a small side table. The store remembers the order in
// which nodes were first stored: storing a node again replaces its value and keeps its place. Nodes without
// data are simply absent.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::geodesy {

class NodeStore {
public:
    struct Node {
        double n;
        std::string_view code;
    };

    // The lattice size; storage is allocated when the first node is stored.
    void set_lattice(std::int64_t nrows, std::int64_t ncols);

    void put(std::int64_t ri, std::int64_t ci, double n, std::string_view code);
    std::optional<Node> find(std::int64_t ri, std::int64_t ci) const;

    std::size_t size() const noexcept { return order_.size(); }
    bool empty() const noexcept { return order_.empty(); }
    // The node stored k-th (first storing), 0 <= k < size().
    Node at_insertion(std::size_t k) const;

private:
    std::uint32_t intern(std::string_view code);
    Node node_of(double n, std::uint32_t code) const { return {n, codes_[code - 1]}; }

    std::int64_t nrows_ = 0, ncols_ = 0;
    std::vector<double> value_;
    std::vector<std::uint32_t> code_;  // 0: absent, else index + 1 in codes_
    std::vector<std::string> codes_;   // distinct code texts
    std::uint32_t last_code_ = 0;      // the code interned last (codes come in runs)
    // Insertion order: a lattice index (>= 0) or -(k + 1) for entry k of the side table.
    std::vector<std::int64_t> order_;
    std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> side_index_;
    std::vector<std::pair<double, std::uint32_t>> side_;
};

}  // namespace kelvora::geodesy
