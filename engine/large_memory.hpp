// Memory for the big arrays of a loaded file (its bytes, its line views): blocks of several MB are mapped
// directly, aligned to 2 MB and marked for huge pages, so that touching hundreds of MB costs few page
// faults; small blocks come from the ordinary heap. Contents are not zero-filled.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace kelvora::engine {

void* allocate_large(std::size_t bytes);
void free_large(void* p, std::size_t bytes) noexcept;

// A standard allocator over allocate_large, for std::vector of line views.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() noexcept = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocate_large(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { free_large(p, n * sizeof(T)); }
    // Elements made without a value are left as the memory holds them (a vector grown with resize() to
    // be filled by several threads is not cleared first); every other construction is the usual one.
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace kelvora::engine
