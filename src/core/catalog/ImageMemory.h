#pragma once

#include <cstddef>
#include <memory>

namespace nemra {

// The size of a huge page; room of this size or more is made of whole ones.
constexpr std::size_t kImageHugePage = std::size_t{2} << 20;
// From this size on, the pages of the room are made on several threads before it is handed out.
constexpr std::size_t kImageMadeOnThreads = std::size_t{8} << 20;

// `size` rounded up to whole huge pages.
constexpr std::size_t WholeHugePages(std::size_t size) {
    return (size + kImageHugePage - 1) / kImageHugePage * kImageHugePage;
}

// Room for `size` bytes of a catalog file's image, uninitialised, owned by whoever holds a
// copy of the pointer: the reader fills it once, and the folders whose texts lie in it keep it
// alive. Room of a few megabytes or more is asked to sit on huge pages where the system offers
// them, since it is written once from start to end and then read on every search: a page
// fault and a translation entry per 2 MiB instead of per 4 KiB. Throws std::bad_alloc.
std::shared_ptr<char> AllocateImageMemory(std::size_t size);

}  // namespace nemra
