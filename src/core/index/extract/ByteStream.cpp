/*
 * Serves bytes from one current block, m_bytes, which views either the caller's memory or
 * m_buffer. Reading advances m_pos, and once it reaches the block's end Refill loads the next
 * block over the old one, so a view from TakeBlock on a file's stream lasts only until then.
 */
#include "index/extract/ByteStream.h"

#include <algorithm>

#include "catalog/InputFile.h"

namespace nemra {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

}  // namespace

ByteStream::ByteStream(std::string_view bytes) : m_bytes(bytes) {}

ByteStream::ByteStream(InputFile& file, std::string head, std::uint64_t maxBytes)
    : m_file(&file), m_buffer(std::move(head)) {
    // With a head of 10 bytes and a bound of 4, 4 are kept, m_left becomes 0 and the file is not
    // read.
    if (m_buffer.size() > maxBytes) {
        m_buffer.resize(static_cast<std::size_t>(maxBytes));
        m_cut = true;
        m_file = nullptr;
    }
    m_bytes = m_buffer;
    m_left = maxBytes - m_buffer.size();
}

bool ByteStream::Refill() {
    if (!m_file)
        return false;
    if (m_left == 0) {
        // At the bound: whether the file goes on decides whether it was cut.
        char probe = 0;
        m_cut = m_file->Read(&probe, 1) != 0;
        // Without this a later call would probe again and could overwrite m_cut.
        m_file = nullptr;
        return false;
    }
    m_buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, m_left)));
    const std::size_t n = m_file->Read(m_buffer.data(), m_buffer.size());
    m_buffer.resize(n);
    m_bytes = m_buffer;
    m_pos = 0;
    m_left -= n;
    if (n == 0)
        m_file = nullptr;  // the end: no further reads
    return n != 0;
}

void ByteStream::Skip(std::uint64_t count) {
    while (count > 0 && (m_pos < m_bytes.size() || Refill())) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, m_bytes.size() - m_pos));
        m_pos += step;
        count -= step;
    }
}

std::string_view ByteStream::TakeBlock() {
    if (m_pos == m_bytes.size() && !Refill())
        return {};
    const std::string_view block = m_bytes.substr(m_pos);
    m_pos = m_bytes.size();
    return block;
}

}  // namespace nemra
