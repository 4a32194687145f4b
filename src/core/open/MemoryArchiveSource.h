#pragma once

#include "open/ArchiveSource.h"

namespace nemra {

// An archive held in memory by the caller, for as long as this lives.
class MemoryArchiveSource : public ArchiveSource {
public:
    MemoryArchiveSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::uint64_t Size() const override { return size_; }

    const unsigned char* Read(std::uint64_t offset, std::size_t size) override {
        if (offset > size_ || size > size_ - offset)
            return nullptr;
        bytesRead_ += size;
        return data_ + offset;
    }

    // Every byte handed out so far, counted once per request.
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::uint64_t bytesRead_ = 0;
};

}  // namespace nemra
