#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "catalog/CatalogBuffer.h"

namespace nemra {

// Reads a catalog image on a thread of its own while the caller parses it, so that the copy
// from the file and the making of the next block's pages no longer come between the steps of
// the parse. The caller hands it a block of image memory to fill from a given place to its
// end; the thread reads into it a piece at a time, a few pieces at most ahead of what the
// caller has taken, so that they are still in the cache when they are parsed. Once the block
// is full, the thread makes the room of the next block, of a size the caller gave, for the
// caller to take.
//
// While a block is being filled only the thread takes from the image. Once Take has reported
// the end of a fill, the thread no longer touches the image and the caller may use it again.
class ImageReadAhead {
public:
    // How much is read and handed out at a time: small enough that a piece is parsed while it
    // is still in the cache the read left it in.
    static constexpr std::size_t kPiece = std::size_t{128} << 10;

    // Starts the thread; null when the system refuses it.
    static std::unique_ptr<ImageReadAhead> Start(CatalogBuffer& image);

    explicit ImageReadAhead(CatalogBuffer& image);
    // Stops the thread, once the piece it is reading is in, and waits for it.
    ~ImageReadAhead();
    ImageReadAhead(const ImageReadAhead&) = delete;
    ImageReadAhead& operator=(const ImageReadAhead&) = delete;

    // Starts filling block[from, capacity) once the previous fill, and the making of the room
    // after it, have ended. Once the block is full, and `nextCapacity` is not 0, the room for a
    // next block of that many bytes is made.
    void Fill(std::shared_ptr<char> block, std::size_t from, std::size_t capacity,
              std::size_t nextCapacity);
    // How many bytes of the block may be parsed, once more than `taken` are there: at most a
    // piece more, so that the thread reads on meanwhile. Returns `taken` once the fill has
    // ended without more; what taking from the image threw is rethrown then.
    std::size_t Take(std::size_t taken);
    // After Take reported the end of a fill: the image ended, rather than the block filled up.
    bool ImageEnded();
    // After a fill that filled its block: the next block's room and its capacity, once made;
    // null when none was asked for or it could not be made.
    std::shared_ptr<char> TakeNext(std::size_t& capacity);

private:
    void Run();
    // Reads one piece; called with `lock` held, which it releases while reading.
    void ReadPiece(std::unique_lock<std::mutex>& lock);
    // Makes the next block's room; the same.
    void MakeNext(std::unique_lock<std::mutex>& lock);
    bool CanRead() const;

    CatalogBuffer& m_image;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // All below guarded by m_mutex.
    std::shared_ptr<char> m_block;
    std::size_t m_capacity = 0;
    std::size_t m_filled = 0;  // bytes of the image in m_block
    std::size_t m_taken = 0;   // what the caller has taken of them
    std::size_t m_nextCapacity = 0;
    bool m_filling = false;
    bool m_makingNext = false;
    bool m_imageEnded = false;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::shared_ptr<char> m_next;
    std::thread m_thread;
};

}  // namespace nemra
