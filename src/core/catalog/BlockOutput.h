#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace nemra {

// Bytes produced in large blocks for a sink (a file, a string): a writer asks for room, fills
// it through a plain pointer and says where it stopped, so a row costs no allocation and the
// sink sees a few calls per megabyte.
//
// With Flushing::Background the sink runs on a thread of its own, one block behind the writer,
// so making the next block and writing this one overlap (a file's write then costs the writer
// nothing while it is still making bytes). The sink is then called from that thread only.
class BlockOutput {
public:
    // Takes the next bytes of the output, in order. May throw: the exception reaches the writer
    // through Room, Put or Flush (in the background, through the next of them to hand a block).
    using Sink = std::function<void(std::string_view bytes)>;
    enum class Flushing { InPlace, Background };

    explicit BlockOutput(Sink sink, Flushing flushing = Flushing::InPlace);
    // Whatever is not flushed is dropped.
    ~BlockOutput();
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;

    // At least `size` writable bytes; the writer fills them and passes the end to Commit.
    char* Room(std::size_t size) {
        if (static_cast<std::size_t>(m_end - m_pos) < size)
            MakeRoom(size);
        return m_pos;
    }
    // `end` lies within the room the last Room gave.
    void Commit(char* end) { m_pos = end; }

    void Put(std::string_view bytes) {
        char* p = Room(bytes.size());
        if (!bytes.empty())
            std::memcpy(p, bytes.data(), bytes.size());
        Commit(p + bytes.size());
    }

    // Hands what is buffered to the sink and returns once the sink has taken all of it.
    void Flush();

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
    };
    class Background;

    void MakeRoom(std::size_t size);
    // Hands the current block to the sink and starts the next one in a free block.
    void Hand();

    Sink m_sink;
    Block m_blocks[2];  // the one being filled; the one the background may be writing
    std::unique_ptr<Background> m_background;
    char* m_pos = nullptr;
    char* m_end = nullptr;
};

}  // namespace nemra
