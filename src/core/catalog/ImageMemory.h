#pragma once

#include <cstddef>
#include <memory>

namespace nemra {

// Room for `size` bytes of a catalog file's image, uninitialised, owned by whoever holds a
// copy of the pointer: the reader fills it once, and the folders whose texts lie in it keep it
// alive. Room of a few megabytes or more is asked to sit on huge pages where the system offers
// them, since it is written once from start to end and then read on every search: a page
// fault and a translation entry per 2 MiB instead of per 4 KiB. Throws std::bad_alloc.
std::shared_ptr<char> AllocateImageMemory(std::size_t size);

}  // namespace nemra
