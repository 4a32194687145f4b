#include "catalog/BlockOutput.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace nemra {
namespace {

// Pieces of every size up to past a whole block, numbered so that a lost, repeated or
// reordered block shows; one piece larger than a block.
std::string WriteNumberedPieces(BlockOutput& out) {
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string piece(static_cast<std::size_t>(i * 7 % 1500), static_cast<char>(i));
        out.Put(piece);
        expected += piece;
    }
    const std::string large(3u << 20, 'L');
    out.Put(large);
    expected += large;
    out.Put("end");
    return expected + "end";
}

TEST(BlockOutput, HandsEveryByteInOrder) {
    for (const auto flushing :
         {BlockOutput::Flushing::InPlace, BlockOutput::Flushing::Background}) {
        std::string received;
        BlockOutput out([&received](std::string_view block) { received.append(block); }, flushing);
        const std::string expected = WriteNumberedPieces(out);
        out.Flush();
        EXPECT_EQ(received, expected) << static_cast<int>(flushing);
        // Room filled by hand counts only up to where the writer stopped.
        char* p = out.Room(10);
        p[0] = 'x';
        out.Commit(p + 1);
        out.Flush();
        EXPECT_EQ(received.size(), expected.size() + 1);
    }
}

TEST(BlockOutput, FailureOfTheSinkReachesTheWriter) {
    for (const auto flushing :
         {BlockOutput::Flushing::InPlace, BlockOutput::Flushing::Background}) {
        int calls = 0;
        BlockOutput out(
            [&calls](std::string_view) {
                if (++calls == 2)
                    throw std::runtime_error("disk full");
            },
            flushing);
        EXPECT_THROW(
            {
                WriteNumberedPieces(out);
                out.Flush();
            },
            std::runtime_error)
            << static_cast<int>(flushing);
    }
}

}  // namespace
}  // namespace nemra
