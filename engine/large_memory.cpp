/*
 * Allocates large buffers. On Linux a block of 4 MiB or more is mapped anonymously, aligned to 2
 * MiB and advised for huge pages; smaller blocks, and every block elsewhere, come from malloc.
 * free_large must get the same byte count so that it takes the same path.
 */
#include "engine/large_memory.hpp"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kelvora::engine {

namespace {
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t PAGE = 4096;
// From this size on a block is mapped on its own.
constexpr std::size_t MAP_THRESHOLD = std::size_t{4} << 20;

// For example, round_up(5000, 4096) is 8192.
constexpr std::size_t round_up(std::size_t n, std::size_t to) noexcept { return (n + to - 1) / to * to; }
}  // namespace

void* allocate_large(std::size_t bytes) {
#ifdef __linux__
    if (bytes >= MAP_THRESHOLD) {
        const std::size_t len = round_up(bytes, PAGE);
        // Mapping an extra 2 MiB ensures that a 2 MiB-aligned start with len bytes after it lies
        // inside the mapping.
        const std::size_t span = len + HUGE_PAGE;
        void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        // Keep the 2 MB-aligned stretch and give back the rest.
        auto base = reinterpret_cast<std::uintptr_t>(p);
        std::uintptr_t aligned = round_up(base, HUGE_PAGE);
        if (aligned > base) ::munmap(p, aligned - base);
        std::uintptr_t tail = aligned + len;
        if (base + span > tail) ::munmap(reinterpret_cast<void*>(tail), base + span - tail);
        ::madvise(reinterpret_cast<void*>(aligned), len, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(aligned);
    }
#endif
    // Zero bytes asks for one, so that a zero-size request does not get a null pointer and throw.
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void free_large(void* p, std::size_t bytes) noexcept {
    if (!p) return;
#ifdef __linux__
    if (bytes >= MAP_THRESHOLD) {
        ::munmap(p, round_up(bytes, PAGE));
        return;
    }
#endif
    std::free(p);
}

}  // namespace kelvora::engine
