#include "cli/TextBlock.h"

#include <algorithm>
#include <cstring>

#include "cli/Printable1251.h"

namespace nemra::cli {

char* TextBlock::Room(std::size_t size) {
    if (m_bytes.size() - m_size < size)
        m_bytes.resize(std::max({m_bytes.size() * 2, m_size + size, std::size_t{4096}}));
    return m_bytes.data() + m_size;
}

void TextBlock::Append(std::string_view text) {
    if (!text.empty())
        std::memcpy(Room(text.size()), text.data(), text.size());
    m_size += text.size();
}

void TextBlock::Append(char c) {
    *Room(1) = c;
    ++m_size;
}

void TextBlock::AppendPrintable1251(std::string_view cp1251) {
    char* out = Room(cp1251.size() * kPrintable1251Max);
    m_size = static_cast<std::size_t>(PutPrintable1251(out, cp1251) - m_bytes.data());
}

}  // namespace nemra::cli
