#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "cli/CliSupport.h"
#include "cli/WriteInOrder.h"
#include "text/Encoding.h"

namespace nemra::cli {
namespace {

// The table behind Printable1251 must print every byte as the general conversion does,
// controls, the byte code page 1251 leaves undefined and letters of both alphabets included.
TEST(Printable1251, EveryByteAsTheGeneralConversion) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string text = all + Utf8ToCp1251("Нормы/СНиП 2.01.07-85.rar") + all;
    EXPECT_EQ(Printable1251(text), PrintableText(Cp1251ToUtf8(text)));
    EXPECT_EQ(Printable1251(""), "");
}

std::string Lines(std::size_t begin, std::size_t end) {
    std::string text;
    for (std::size_t i = begin; i < end; ++i)
        text += std::to_string(i) + (i % 100 == 0 ? std::string(5000, 'x') : "") + '\n';
    return text;
}

// Blocks made on many threads are written in item order, whatever the number of blocks,
// threads and items in the last block.
TEST(WriteInOrder, WritesBlocksInItemOrder) {
    const struct {
        std::size_t items;
        std::size_t perBlock;
        unsigned threads;
    } cases[] = {{0, 10, 4},   {1, 10, 4},  {10, 10, 4}, {1001, 7, 8},
                 {3000, 1, 3}, {500, 3, 1}, {500, 0, 2}, {64, 1, 64}};
    for (const auto& c : cases) {
        std::ostringstream out;
        WriteInOrder(out, c.items, c.perBlock, c.threads,
                     [](std::size_t begin, std::size_t end, TextBlock& block) {
                         EXPECT_EQ(block.Size(), 0u);
                         block.Append(Lines(begin, end));
                     });
        EXPECT_EQ(out.str(), Lines(0, c.items)) << c.items << " in blocks of " << c.perBlock;
    }
}

// A block that cannot be made stops the work: the exception reaches the caller, and what was
// written is the text of the blocks before it, never a block after it.
TEST(WriteInOrder, StopsAtAFailedBlock) {
    for (unsigned threads : {1u, 4u}) {
        std::ostringstream out;
        EXPECT_THROW(WriteInOrder(out, 1000, 10, threads,
                                  [](std::size_t begin, std::size_t end, TextBlock& block) {
                                      if (begin == 500)
                                          throw std::runtime_error("no memory");
                                      block.Append(Lines(begin, end));
                                  }),
                     std::runtime_error);
        const std::string written = out.str();
        EXPECT_LE(written.size(), Lines(0, 500).size());
        EXPECT_EQ(written, Lines(0, 1000).substr(0, written.size())) << threads;
        if (threads == 1) {
            EXPECT_EQ(written, Lines(0, 500));
        }
    }
}

}  // namespace
}  // namespace nemra::cli
