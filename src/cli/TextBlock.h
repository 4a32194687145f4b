#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace nemra::cli {

// A block of output text built by appending, with room grown ahead so that an append is a
// copy, never a reallocation per line.
class TextBlock {
public:
    void Append(std::string_view text);
    void Append(char c);
    // Catalog text (code page 1251) as Printable1251 gives it.
    void AppendPrintable1251(std::string_view cp1251);

    std::string_view View() const { return {m_bytes.data(), m_size}; }
    std::size_t Size() const { return m_size; }
    // Empties the block and keeps its room.
    void Clear() { m_size = 0; }

private:
    // Room for `size` more bytes after the text.
    char* Room(std::size_t size);

    std::vector<char> m_bytes;
    std::size_t m_size = 0;
};

}  // namespace nemra::cli
