#pragma once

#include <stdexcept>

namespace nemra {

// The content index cannot be opened, read or written: another build holds it, the directory
// is not writable, the disk is full, the files are damaged. The message is for the user, in
// English, and names the index.
class IndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace nemra
