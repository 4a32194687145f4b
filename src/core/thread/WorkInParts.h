#pragma once

#include <cstddef>
#include <functional>

namespace nemra {

// How many parts a job over `count` items is worth splitting into: no part smaller than
// `minPerPart` items, no more parts than the machine has cores, and at most 8, since the work
// that is split is bound by memory rather than by arithmetic.
unsigned PartsFor(std::size_t count, std::size_t minPerPart);

// Runs work(part) once for every part of [0, parts) and returns when every part has ended:
// the first on the calling thread, the others on whichever of the calling thread and up to
// parts - 1 helper threads (HelperThreads) takes them first (all on the calling thread when no
// thread can be had). An exception thrown by a part is rethrown here once all parts have ended
// (the one of the lowest part when several threw).
void RunInParts(unsigned parts, const std::function<void(unsigned part)>& work);

// The items [begin, end) of part `part` when `count` items are split into `parts` parts of
// nearly equal size, in order.
struct PartRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};
PartRange RangeOfPart(std::size_t count, unsigned parts, unsigned part);

}  // namespace nemra
