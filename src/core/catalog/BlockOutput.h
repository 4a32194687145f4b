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
class BlockOutput {
public:
    // Takes the next bytes of the output, in order. May throw; the exception passes through
    // Room, Put and Flush.
    using Sink = std::function<void(std::string_view bytes)>;

    explicit BlockOutput(Sink sink);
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
        std::memcpy(p, bytes.data(), bytes.size());
        Commit(p + bytes.size());
    }

    // Hands what is buffered to the sink. Whatever is not flushed is dropped with the object.
    void Flush();

private:
    void MakeRoom(std::size_t size);

    Sink m_sink;
    std::unique_ptr<char[]> m_block;
    std::size_t m_capacity = 0;
    char* m_pos = nullptr;
    char* m_end = nullptr;
};

}  // namespace nemra
