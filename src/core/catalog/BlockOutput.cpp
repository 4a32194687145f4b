#include "catalog/BlockOutput.h"

#include <utility>

namespace nemra {
namespace {

// Large enough that a sink's cost per call vanishes, small enough to stay in the cache.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

}  // namespace

BlockOutput::BlockOutput(Sink sink)
    : m_sink(std::move(sink)), m_block(new char[kBlockSize]), m_capacity(kBlockSize) {
    m_pos = m_block.get();
    m_end = m_pos + m_capacity;
}

void BlockOutput::Flush() {
    if (m_pos != m_block.get()) {
        m_sink(std::string_view(m_block.get(), static_cast<std::size_t>(m_pos - m_block.get())));
        m_pos = m_block.get();
    }
}

void BlockOutput::MakeRoom(std::size_t size) {
    Flush();
    if (size > m_capacity) {
        // Only a single piece larger than a block gets here; the block stays that large.
        m_block.reset(new char[size]);
        m_capacity = size;
        m_pos = m_block.get();
    }
    m_end = m_block.get() + m_capacity;
}

}  // namespace nemra
