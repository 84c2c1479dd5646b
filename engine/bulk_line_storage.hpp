// Storage for the many lines a filter rewrites (every GPS record of a 500 MB body, say): chunks of 32 MB
// from the large-block allocator (huge pages, no zero fill), each handed to the result list to keep
// alive. Writing hundreds of MB of new lines then costs a few hundred page faults instead of tens of
// thousands. A line may be written in place in room reserved for its longest form and then shortened.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>

#include "engine/lines.hpp"

namespace kelvora::engine {

class BulkLineStorage {
public:
    explicit BulkLineStorage(Lines& owner) noexcept : owner_(owner) {}
    BulkLineStorage(const BulkLineStorage&) = delete;
    BulkLineStorage& operator=(const BulkLineStorage&) = delete;

    // Room for `n` bytes, valid as long as the owner lives.
    char* allocate(std::size_t n) {
        char* p = reserve(n);
        cur_ += n;
        left_ -= n;
        return p;
    }
    // Room for up to `n` bytes at the current position; commit() says how many were used.
    char* reserve(std::size_t n) {
        if (n > left_) grow(n);
        return cur_;
    }
    void commit(std::size_t used) noexcept {
        cur_ += used;
        left_ -= used;
    }

private:
    static constexpr std::size_t CHUNK = std::size_t{32} << 20;

    void grow(std::size_t n) {
        auto chunk = std::make_shared<TextBuffer>(std::max(n, CHUNK));
        cur_ = chunk->data();
        left_ = chunk->size();
        owner_.keep_alive(std::move(chunk));
    }

    Lines& owner_;
    char* cur_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace kelvora::engine
