#include "plotting/histo2d_store.h"

#include <cstdint>
#include <new>

// Hands out the block front to back; what does not fit, and the giving back of anything that
// came from the heap, goes to the heap. Giving back a piece of the block does nothing: the
// block goes whole with its fan.
class histo2d_store::block_resource final : public std::pmr::memory_resource {
public:
    explicit block_resource(std::size_t bytes)
        : block_(static_cast<std::byte*>(::operator new(bytes, alignment))), size_(bytes)
    {
    }
    ~block_resource() override { ::operator delete(block_, alignment); }
    block_resource(const block_resource&) = delete;
    block_resource& operator=(const block_resource&) = delete;

private:
    static constexpr std::align_val_t alignment{alignof(std::max_align_t)};

    void* do_allocate(std::size_t bytes, std::size_t align) override
    {
        const std::size_t start = (used_ + align - 1) / align * align;
        if (align <= alignof(std::max_align_t) && start <= size_ && bytes <= size_ - start) {
            used_ = start + bytes;
            return block_ + start;
        }
        return std::pmr::new_delete_resource()->allocate(bytes, align);
    }

    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override
    {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const auto first = reinterpret_cast<std::uintptr_t>(block_);
        if (at >= first && at < first + size_)
            return;
        std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    std::byte* block_;
    std::size_t size_;
    std::size_t used_ = 0;
};

histo2d_store::histo2d_store() = default;
histo2d_store::~histo2d_store() = default;
histo2d_store::histo2d_store(const histo2d_store&) noexcept {}
histo2d_store& histo2d_store::operator=(const histo2d_store&) noexcept { return *this; }
histo2d_store::histo2d_store(histo2d_store&&) noexcept = default;

histo2d_store& histo2d_store::operator=(histo2d_store&& other) noexcept
{
    block_.swap(other.block_);
    return *this;
}

std::pmr::memory_resource* histo2d_store::renew(std::size_t bytes)
{
    block_ = bytes > 0 ? std::make_unique<block_resource>(bytes) : nullptr;
    return resource();
}

std::pmr::memory_resource* histo2d_store::resource() const
{
    return block_ ? static_cast<std::pmr::memory_resource*>(block_.get())
                  : std::pmr::new_delete_resource();
}
