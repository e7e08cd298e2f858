#include "plotting/histo2d_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The blocks of read fans, carved one after another out of large regions that the system may
// back with 2 MB pages. A start reads the fans of every portfolio at once, tens of megabytes of
// bins: touched a 4 kB page at a time, the first touch of each page costs as much as reading
// the numbers it holds. A region no block uses any longer is kept for the next fans, as the
// heap keeps what is freed, up to spare_bytes of them; the rest goes back to the system.
class fan_block_pool {
public:
    static fan_block_pool& instance()
    {
        // Never destroyed: fans of static objects may give their blocks back at exit.
        static fan_block_pool* const pool = new fan_block_pool;
        return *pool;
    }

    // `bytes` for a fan's bins, aligned for any bin; null when the system gives no region.
    std::byte* take(std::size_t bytes)
    {
        bytes = round_up(bytes);
        std::lock_guard hold(lock_);
        if (regions_.empty() || regions_.back().size - regions_.back().used < bytes) {
            const std::size_t size =
                std::max(region_bytes, (bytes + huge_page - 1) / huge_page * huge_page);
            region fresh = take_spare(size);
            if (!fresh.base)
                fresh = map_region(size);
            if (!fresh.base)
                return nullptr;
            regions_.push_back(fresh);
        }
        region& r = regions_.back();
        std::byte* const block = r.base + r.used;
        r.used += bytes;
        ++r.live;
        return block;
    }

    // A block of `bytes` from take() cut to `kept` bytes; the rest is handed out again when
    // nothing has been carved after the block in the meantime.
    void shorten(const std::byte* block, std::size_t bytes, std::size_t kept)
    {
        bytes = round_up(bytes);
        kept = round_up(kept);
        std::lock_guard hold(lock_);
        if (regions_.empty())
            return;
        region& r = regions_.back();
        if (block >= r.base && block + bytes == r.base + r.used && kept <= bytes)
            r.used -= bytes - kept;
    }

    // Whether `block` came from the pool; if so it is given back.
    bool give_back(const std::byte* block)
    {
        std::lock_guard hold(lock_);
        for (std::size_t i = 0; i < regions_.size(); ++i) {
            region& r = regions_[i];
            if (block < r.base || block >= r.base + r.size)
                continue;
            if (--r.live == 0) {
                r.used = 0;
                if (i + 1 < regions_.size()) {
                    keep_spare(r);
                    regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            return true;
        }
        return false;
    }

private:
    static constexpr std::size_t alignment = alignof(std::max_align_t);
    static constexpr std::size_t huge_page = std::size_t{2} << 20;
    static constexpr std::size_t region_bytes = std::size_t{16} << 20;
    static constexpr std::size_t spare_bytes = std::size_t{128} << 20;

    static std::size_t round_up(std::size_t bytes)
    {
        return (bytes + alignment - 1) / alignment * alignment;
    }

    struct region {
        std::byte* base = nullptr;
        std::size_t size = 0;
        std::size_t used = 0;
        std::size_t live = 0;
    };

    // `size` bytes (a multiple of the huge page) at a huge page's boundary, so that every one
    // of its huge pages can be backed whole.
    static region map_region(std::size_t size)
    {
        const std::size_t mapped = size + huge_page;
        void* const at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            return {};
        auto* const first = static_cast<std::byte*>(at);
        const auto address = reinterpret_cast<std::uintptr_t>(first);
        const std::size_t lead = (huge_page - address % huge_page) % huge_page;
        if (lead > 0)
            ::munmap(first, lead);
        if (huge_page - lead > 0)
            ::munmap(first + lead + size, huge_page - lead);
        // Only advice: where the system keeps to small pages, the region works as well.
        ::madvise(first + lead, size, MADV_HUGEPAGE);
        return {first + lead, size, 0, 0};
    }

    // An unused region of at least `size` bytes, taken from the spares; none found, a null one.
    region take_spare(std::size_t size)
    {
        for (std::size_t i = 0; i < spares_.size(); ++i) {
            if (spares_[i].size < size)
                continue;
            const region found = spares_[i];
            spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(i));
            spare_total_ -= found.size;
            return found;
        }
        return {};
    }

    void keep_spare(const region& r)
    {
        if (spare_total_ + r.size > spare_bytes) {
            ::munmap(r.base, r.size);
            return;
        }
        spares_.push_back(r);
        spare_total_ += r.size;
    }

    std::mutex lock_;
    std::vector<region> regions_;  // the last one is being filled
    std::vector<region> spares_;
    std::size_t spare_total_ = 0;
};

} // namespace

// Hands out the block front to back; what does not fit, and the giving back of anything that
// came from the heap, goes to the heap. Giving back a piece of the block does nothing: the
// block goes whole with its fan.
class histo2d_store::block_resource final : public std::pmr::memory_resource {
public:
    explicit block_resource(std::size_t bytes)
        : block_(fan_block_pool::instance().take(bytes)), size_(bytes)
    {
        if (!block_) {
            // The size asked for may be an upper bound far above the bins: where the heap
            // cannot give it either, the bins come from the heap one slice at a time.
            block_ = static_cast<std::byte*>(::operator new(bytes, alignment, std::nothrow));
            pooled_ = false;
            if (!block_)
                size_ = 0;
        }
    }
    ~block_resource() override
    {
        if (pooled_)
            fan_block_pool::instance().give_back(block_);
        else if (block_)
            ::operator delete(block_, alignment);
    }
    block_resource(const block_resource&) = delete;
    block_resource& operator=(const block_resource&) = delete;

    void trim()
    {
        if (pooled_)
            fan_block_pool::instance().shorten(block_, size_, used_);
        size_ = used_;
    }

private:
    static constexpr std::align_val_t alignment{alignof(std::max_align_t)};

    void* do_allocate(std::size_t bytes, std::size_t align) override
    {
        const std::size_t start = (used_ + align - 1) / align * align;
        if (block_ && align <= alignof(std::max_align_t) && start <= size_ &&
            bytes <= size_ - start) {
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
    bool pooled_ = true;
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

void histo2d_store::trim()
{
    if (block_)
        block_->trim();
}

std::pmr::memory_resource* histo2d_store::resource() const
{
    return block_ ? static_cast<std::pmr::memory_resource*>(block_.get())
                  : std::pmr::new_delete_resource();
}
