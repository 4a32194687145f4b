/*
 * Condenses one stat call into a value that compares by equality, left at its defaults when the
 * call fails for whatever reason.
 */
#include "web/FileStamp.h"

#include <sys/stat.h>

namespace nemra::web {

FileStamp FileStamp::Of(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds become 64-bit before the multiplication; 2 s and 5 ns give 2000000005.
    stamp.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace nemra::web
