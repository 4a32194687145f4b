/*
 * Works on paths by their text alone, and reads or replaces whole files through InputFile and
 * SafeFileWriter, whose FileErrors pass through to the caller.
 */
#include "catalog/FileIo.h"

#include <cerrno>
#include <filesystem>
#include <new>

#include "catalog/FileError.h"
#include "catalog/InputFile.h"
#include "catalog/SafeFileWriter.h"

namespace nemra {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string ReadFileBytes(const std::string& path, std::size_t limit) {
    InputFile file(path);
    const auto tooLarge = [&] { return FileError(path, FileError::Kind::TooLarge, limit); };
    if (file.Size() > limit)
        throw tooLarge();
    try {
        // Room for one byte more than the file had, so that a file that grew is noticed.
        std::string bytes(static_cast<std::size_t>(file.Size()) + 1, '\0');
        std::size_t filled = 0;
        while (true) {
            if (filled == bytes.size()) {
                if (filled > limit)
                    throw tooLarge();
                // Grows by half but never past limit + 1 bytes, as one byte over the limit is
                // enough to refuse the file. With a limit of 1000, a full 101-byte buffer becomes
                // 152. It gains at least one byte each time, since a Read of 0 bytes would look
                // like the end of the file.
                bytes.resize(std::min(limit, filled + filled / 2) + 1);
            }
            const std::size_t got = file.Read(bytes.data() + filled, bytes.size() - filled);
            if (got == 0)
                break;
            filled += got;
        }
        if (filled > limit)
            throw tooLarge();
        bytes.resize(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        throw FileError(path, ENOMEM);
    }
}

void WriteFileSafely(const std::string& path, std::string_view bytes) {
    SafeFileWriter file(path);
    file.Write(bytes);
    // A throw from Write skips this step, and so the old file stays.
    file.Commit();
}

}  // namespace nemra
