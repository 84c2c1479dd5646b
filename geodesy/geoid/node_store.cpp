/*
 * Stores grid nodes: put places a node inside the lattice in dense arrays at ri*ncols+ci, which
 * are allocated on the first such put, and any other node in a side table keyed by (ri, ci). Both
 * paths record a node's first storing in order_, which at_insertion reads back. Code texts are
 * interned once and referenced as index + 1, so 0 marks an empty cell. set_lattice must be called
 * before the first put.
 */
#include "geodesy/geoid/node_store.hpp"

#include <stdexcept>

namespace kelvora::geodesy {

void NodeStore::set_lattice(std::int64_t nrows, std::int64_t ncols) {
    nrows_ = nrows > 0 ? nrows : 0;
    ncols_ = ncols > 0 ? ncols : 0;
    // Keeps nrows*ncols within int64, so the cell count and every ri*ncols+ci index in put and
    // find stay representable.
    if (nrows_ != 0 && ncols_ > INT64_MAX / nrows_) throw std::runtime_error("grille trop grande");
}

std::uint32_t NodeStore::intern(std::string_view code) {
    // Codes come in runs, so the last interned code is checked first; otherwise a linear search,
    // then a new entry.
    if (last_code_ != 0 && codes_[last_code_ - 1] == code) return last_code_;
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) return last_code_ = static_cast<std::uint32_t>(i + 1);
    codes_.emplace_back(code);
    return last_code_ = static_cast<std::uint32_t>(codes_.size());
}

void NodeStore::put(std::int64_t ri, std::int64_t ci, double n, std::string_view code) {
    const std::uint32_t c = intern(code);
    if (ri >= 0 && ri < nrows_ && ci >= 0 && ci < ncols_) {
        if (value_.empty()) {
            const auto cells = static_cast<std::size_t>(nrows_ * ncols_);
            value_.assign(cells, 0.0);
            code_.assign(cells, 0);
            order_.reserve(cells);
        }
        const std::int64_t idx = ri * ncols_ + ci;
        const auto u = static_cast<std::size_t>(idx);
        // Only a never-stored cell (code 0) joins order_; storing it again replaces the value and
        // code and keeps its place.
        if (code_[u] == 0) order_.push_back(idx);
        value_[u] = n;
        code_[u] = c;
        return;
    }
    const auto [it, inserted] = side_index_.try_emplace({ri, ci}, side_.size());
    if (inserted) {
        side_.emplace_back(n, c);
        // Side entry k is stored as -(k+1), so entry 0 gives -1 and never collides with a lattice
        // index >= 0.
        order_.push_back(-static_cast<std::int64_t>(it->second) - 1);
    } else {
        side_[it->second] = {n, c};
    }
}

std::optional<NodeStore::Node> NodeStore::find(std::int64_t ri, std::int64_t ci) const {
    if (ri >= 0 && ri < nrows_ && ci >= 0 && ci < ncols_) {
        if (value_.empty()) return std::nullopt;
        const auto u = static_cast<std::size_t>(ri * ncols_ + ci);
        if (code_[u] == 0) return std::nullopt;
        return node_of(value_[u], code_[u]);
    }
    const auto it = side_index_.find({ri, ci});
    if (it == side_index_.end()) return std::nullopt;
    const auto& [n, c] = side_[it->second];
    return node_of(n, c);
}

NodeStore::Node NodeStore::at_insertion(std::size_t k) const {
    const std::int64_t key = order_.at(k);
    if (key >= 0) {
        const auto u = static_cast<std::size_t>(key);
        return node_of(value_[u], code_[u]);
    }
    const auto& [n, c] = side_[static_cast<std::size_t>(-key - 1)];
    return node_of(n, c);
}

}  // namespace kelvora::geodesy
