#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nemra {

class InputFile;

// Bytes read one at a time, from memory or from a file in blocks, so that a reader of a
// large document never holds more than one block of it.
class ByteStream {
public:
    static constexpr int kEnd = -1;

    // All the bytes at once; the stream only views them.
    explicit ByteStream(std::string_view bytes);
    // `head` (the first bytes, already read from `file`), then the rest of `file`, but no more
    // than `maxBytes` in all: past them the stream ends as if the file did, and Cut() tells
    // it did not. Reading throws FileError.
    ByteStream(InputFile& file, std::string head, std::uint64_t maxBytes);

    int Get() {
        if (m_pos == m_bytes.size() && !Refill())
            return kEnd;
        return static_cast<unsigned char>(m_bytes[m_pos++]);
    }
    int Peek() {
        if (m_pos == m_bytes.size() && !Refill())
            return kEnd;
        return static_cast<unsigned char>(m_bytes[m_pos]);
    }
    // Passes over `count` bytes, or up to the end.
    void Skip(std::uint64_t count);
    // The bytes not yet read of the current block (at least one, empty at the end), taken as
    // read.
    std::string_view TakeBlock();

    // Whether the stream ended at its bound with more of the file left.
    bool Cut() const { return m_cut; }

private:
    bool Refill();

    InputFile* m_file = nullptr;
    std::string m_buffer;
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::uint64_t m_left = 0;  // of the file's bytes this stream may still read
    bool m_cut = false;
};

}  // namespace nemra
