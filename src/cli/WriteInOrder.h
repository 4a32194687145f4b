#pragma once

#include <cstddef>
#include <functional>
#include <ostream>

#include "cli/TextBlock.h"

namespace nemra::cli {

// Appends the text of the items [begin, end) to `block`, which is empty.
using FormatBlock = std::function<void(std::size_t begin, std::size_t end, TextBlock& block)>;

// Writes the text of `items` items to `out`, made in blocks of `perBlock` items by `format`
// on up to `threads` threads, in item order. While the threads make the next blocks, this
// thread writes each block as soon as it and all before it are made; the threads keep at most
// two blocks each ahead of the writing, which bounds the memory. `format` runs on several
// threads at once and must only read what the calls share. With one thread or one block,
// everything happens on this thread. An exception of `format` stops the work and is thrown
// here once the threads have stopped; what was written by then is the text of some of the
// blocks before the failed one. The work stops as well when `out` fails.
void WriteInOrder(std::ostream& out, std::size_t items, std::size_t perBlock, unsigned threads,
                  const FormatBlock& format);

}  // namespace nemra::cli
