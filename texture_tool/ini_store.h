// A growable array of plain records in one block of memory, for the INI
// model's sections and entries. It grows and shrinks in place where the
// allocator can (realloc), so a parse that does not know its final count
// ends with a block of exactly that size without ever holding two copies.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

template <class Item>
class ini_store {
    static_assert(std::is_trivially_copyable_v<Item> && std::is_trivially_destructible_v<Item>,
                  "items are moved by copying their bytes");

public:
    ini_store() = default;
    ini_store(const ini_store&) = delete;
    ini_store& operator=(const ini_store&) = delete;
    ini_store(ini_store&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    ini_store& operator=(ini_store&& other) noexcept {
        if (this != &other) {
            std::free(items_);
            items_ = std::exchange(other.items_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~ini_store() { std::free(items_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Item* data() { return items_; }
    const Item* data() const { return items_; }
    Item* begin() { return items_; }
    Item* end() { return items_ + size_; }
    const Item* begin() const { return items_; }
    const Item* end() const { return items_ + size_; }
    Item& operator[](std::size_t at) { return items_[at]; }
    const Item& operator[](std::size_t at) const { return items_[at]; }
    Item& front() { return items_[0]; }
    Item& back() { return items_[size_ - 1]; }
    const Item& front() const { return items_[0]; }
    const Item& back() const { return items_[size_ - 1]; }

    // Grows by half, so a store that is cut to size at the end has asked
    // for at most half as much again as it holds.
    Item& push_back(const Item& item) {
        if (size_ == capacity_) reallocate(capacity_ < 16 ? 16 : capacity_ + capacity_ / 2);
        return *::new (static_cast<void*>(items_ + size_++)) Item(item);
    }

    // Room for at least `capacity` items in all.
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) reallocate(capacity);
    }

    // The same where the room is only wanted: false, and the store as it
    // was, when the memory cannot be had.
    bool try_reserve(std::size_t capacity) {
        if (capacity <= capacity_) return true;
        if (capacity > std::size_t(-1) / sizeof(Item)) return false;
        void* moved = std::realloc(static_cast<void*>(items_), capacity * sizeof(Item));
        if (!moved) return false;
        items_ = static_cast<Item*>(moved);
        capacity_ = capacity;
        return true;
    }

    // Room for `count` more items, handed out to be filled in place; grow()
    // then counts those filled. The room is not initialised.
    Item* room(std::size_t count) {
        if (count > capacity_ - size_) {
            if (count > std::size_t(-1) - size_) throw std::bad_alloc();
            reallocate(size_ + count);
        }
        return items_ + size_;
    }
    void grow(std::size_t filled) { size_ += filled; }

    // Puts item before the one at `at` (at == size() appends). Grows by
    // little: this serves single edits of a model that is already complete.
    Item& insert(std::size_t at, const Item& item) {
        if (size_ == capacity_) reallocate(capacity_ + 1 + capacity_ / 64);
        std::memmove(static_cast<void*>(items_ + at + 1), items_ + at, (size_ - at) * sizeof(Item));
        ++size_;
        return *::new (static_cast<void*>(items_ + at)) Item(item);
    }

    // Keeps room for exactly `spare` more items.
    void fit(std::size_t spare) {
        if (size_ + spare != capacity_) reallocate(size_ + spare);
    }

    void clear() {
        std::free(std::exchange(items_, nullptr));
        size_ = capacity_ = 0;
    }

private:
    void reallocate(std::size_t capacity) {
        if (capacity == 0) {
            clear();
            return;
        }
        if (capacity > std::size_t(-1) / sizeof(Item)) throw std::bad_alloc();
        void* moved = std::realloc(static_cast<void*>(items_), capacity * sizeof(Item));
        if (!moved) throw std::bad_alloc();
        items_ = static_cast<Item*>(moved);
        capacity_ = capacity;
    }

    Item* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Bytes held in a store, as a view, and a store holding a copy of bytes.
inline std::string_view ini_view(const ini_store<char>& bytes) { return {bytes.data(), bytes.size()}; }

inline ini_store<char> ini_store_of(std::string_view bytes) {
    ini_store<char> store;
    if (!bytes.empty()) {
        std::memcpy(store.room(bytes.size()), bytes.data(), bytes.size());
        store.grow(bytes.size());
    }
    return store;
}
