/*
 * Implements the storage behind line lists. TextBuffer holds a file's bytes, taken either from
 * allocate_large or from a private mmap. LineArena copies new lines into blocks that never move.
 * Lines records every owner of the bytes its views point into, so its views stay valid after the
 * source list is gone. TextRecycler pools strings that come back through a shared_ptr deleter,
 * which holds only a weak reference to the recycler. contiguous_text and derive_lines reuse
 * existing storage instead of copying it.
 */
#include "engine/lines.hpp"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kelvora::engine {

namespace {
// Smallest arena block; a line longer than this gets a block of exactly its own size.
constexpr std::size_t ARENA_BLOCK = std::size_t{1} << 16;
}  // namespace

TextBuffer::TextBuffer(std::size_t size)
    : data_(static_cast<char*>(allocate_large(size))), size_(size), capacity_(size) {}

TextBuffer::TextBuffer(std::string_view bytes) : TextBuffer(bytes.size()) {
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
}

std::shared_ptr<TextBuffer> TextBuffer::map_file(int fd, std::size_t size) {
    std::shared_ptr<TextBuffer> b(new TextBuffer());
    // An empty file gives a buffer with null data and size zero, since mmap refuses a length of
    // zero.
    if (size == 0) return b;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) throw std::runtime_error(std::string("cannot map the file: ") + std::strerror(errno));
    ::madvise(p, size, MADV_SEQUENTIAL);
    b->data_ = static_cast<char*>(p);
    b->size_ = b->capacity_ = size;
    b->mapped_ = true;
    return b;
}

TextBuffer::~TextBuffer() {
    // capacity_ is released rather than size_, because truncate() only shrinks size_ while the
    // whole mapping or block must go back.
    if (mapped_) ::munmap(data_, capacity_);
    else free_large(data_, capacity_);
}

char* LineArena::allocate(std::size_t n) {
    // When the current block lacks room, its tail is abandoned: with 10 bytes left and n = 20, a
    // fresh block is started and those 10 bytes stay unused.
    if (n > left_) {
        std::size_t size = n > ARENA_BLOCK ? n : ARENA_BLOCK;
        blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
        cur_ = blocks_.back().get();
        left_ = size;
    }
    char* p = cur_;
    cur_ += n;
    left_ -= n;
    return p;
}

std::string_view LineArena::add(std::string_view text) {
    // An empty text takes no arena room and yields a default view with null data.
    if (text.empty()) return {};
    char* p = allocate(text.size());
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
}

Lines Lines::from_texts(std::initializer_list<std::string_view> texts) {
    Lines out;
    out.reserve(texts.size());
    for (std::string_view t : texts) out.push_new(t);
    return out;
}

Lines Lines::from_texts(std::span<const std::string> texts) {
    Lines out;
    out.reserve(texts.size());
    for (const std::string& t : texts) out.push_new(t);
    return out;
}

LineArena& Lines::arena() {
    // The arena is registered in owners_ when it is created, so copies of this list keep its lines
    // alive; a copy starts with a null arena_ and builds its own on first use.
    if (!arena_) {
        arena_ = std::make_shared<LineArena>();
        owners_.push_back(arena_);
    }
    return *arena_;
}

std::string_view Lines::push_new(std::string_view text) {
    std::string_view v = arena().add(text);
    items_.push_back(v);
    return v;
}

void Lines::share_storage_of(const Lines& other) {
    for (const auto& o : other.owners_) keep_alive(o);
}

void Lines::keep_alive(std::shared_ptr<const void> owner) {
    // Null owners are ignored, and owners are compared by pointer identity so none is held twice.
    if (!owner) return;
    for (const auto& o : owners_)
        if (o == owner) return;
    owners_.push_back(std::move(owner));
}

std::string Lines::join() const {
    // The sizes are summed first so the joined string is allocated once.
    std::size_t n = 0;
    for (std::string_view l : items_) n += l.size();
    std::string out;
    out.reserve(n);
    for (std::string_view l : items_) out += l;
    return out;
}

std::vector<std::string> Lines::to_strings() const { return {items_.begin(), items_.end()}; }

std::shared_ptr<std::string> TextRecycler::take(std::size_t reserve) {
    std::unique_ptr<std::string> text;
    {
        std::lock_guard lock(m_);
        if (!free_.empty()) {
            text = std::move(free_.back());
            free_.pop_back();
        }
    }
    if (!text) text = std::make_unique<std::string>();
    text->clear();
    text->reserve(reserve);
    // If the recycler is not owned by a shared_ptr, home is empty and every buffer is simply
    // deleted. Holding a weak reference lets buffers that outlive the recycler be freed instead of
    // returned.
    std::weak_ptr<TextRecycler> home = weak_from_this();
    return std::shared_ptr<std::string>(text.release(), [home](std::string* t) {
        if (auto r = home.lock()) r->give_back(t);
        else delete t;
    });
}

void TextRecycler::give_back(std::string* text) noexcept {
    // Ownership is taken first so the string is freed whenever it is not kept: when 64 are already
    // pooled, or when push_back throws.
    std::unique_ptr<std::string> owned(text);
    std::lock_guard lock(m_);
    // As many as a pass can have in flight; beyond that (a pass that keeps its results) they are freed.
    if (free_.size() < 64) {
        try {
            free_.push_back(std::move(owned));
        } catch (...) {
        }
    }
}

std::string_view contiguous_text(std::span<const std::string_view> lines) noexcept {
    if (lines.empty()) return {};
    // Adjacency is checked pair by pair: "ab" at p followed by "c" at p+2 gives "abc" at p with
    // size 3, while a gap anywhere gives an empty view.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i - 1].data() + lines[i - 1].size() != lines[i].data()) return {};
    const std::string_view first = lines.front(), last = lines.back();
    return {first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data())};
}

Lines derive_lines(const Lines& source) {
    Lines out;
    // Storage is shared before the views are copied, so every view in the result points into
    // storage it keeps alive. The result has no arena until a line is added.
    out.share_storage_of(source);
    out.reserve(source.size());
    out.append(source.views());
    return out;
}

}  // namespace kelvora::engine
