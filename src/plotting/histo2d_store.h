#pragma once
// The storage a histo2D keeps its slices' bins in once it has read them: one block for the
// whole fan instead of a block per slice (a portfolio's fans hold tens of thousands of slices,
// and a block each costs as much as reading their numbers). The blocks of all read fans are cut
// from large regions that the system may back with 2 MB pages, since a start that reads every
// portfolio's fans otherwise spends longer on first touching their pages than on reading them.
// Bins that grow past the block, and those of a fan that read nothing, come from the heap as
// usual.
//
// The store lives as long as the slices that use it: a copy holds no block (the copied slices
// allocate their own bins), a copy assignment keeps the block its own slices still use, and a
// move assignment swaps blocks, so that the block given up lives on in the moved-from fan
// until that fan's old slices are gone. Declared before the slices, it also outlives them in
// the fan's destructor.
#include <cstddef>
#include <memory>
#include <memory_resource>

class histo2d_store {
public:
    histo2d_store();
    ~histo2d_store();
    histo2d_store(const histo2d_store&) noexcept;
    histo2d_store& operator=(const histo2d_store&) noexcept;
    histo2d_store(histo2d_store&&) noexcept;
    histo2d_store& operator=(histo2d_store&&) noexcept;

    // A new block of `bytes` for bins about to be allocated; the previous block, if any, must
    // no longer hold bins of the fan.
    std::pmr::memory_resource* renew(std::size_t bytes);
    // The part of the block past what has been allocated from it is given up, so that a block
    // asked for by an upper bound takes no more than its bins: the next fan's block follows
    // them where it can. Later allocations come from the heap.
    void trim();
    // The block's resource, or the heap's when there is none.
    std::pmr::memory_resource* resource() const;

private:
    class block_resource;
    std::unique_ptr<block_resource> block_;
};
