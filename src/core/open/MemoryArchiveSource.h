#pragma once

#include "open/ArchiveSource.h"

namespace nemra {

// An archive held in memory by the caller, for as long as this lives.
class MemoryArchiveSource : public ArchiveSource {
public:
    MemoryArchiveSource(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint64_t Size() const override { return m_size; }

    const unsigned char* Read(std::uint64_t offset, std::size_t size) override {
        if (offset > m_size || size > m_size - offset)
            return nullptr;
        m_bytesRead += size;
        return m_data + offset;
    }

    // Every byte handed out so far, counted once per request.
    std::uint64_t BytesRead() const { return m_bytesRead; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::uint64_t m_bytesRead = 0;
};

}  // namespace nemra
