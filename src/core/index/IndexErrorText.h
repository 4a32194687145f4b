#pragma once

#include <string>

#include "index/IndexError.h"

namespace nemra {

// Every message of content search about the index and its queries, in Russian (UTF-8), for
// the window and nemra-cli alike: the message of an IndexError of `kind` about the index at
// `path`, with its `detail` and the system's `errorNumber` (0 for none) where the kind has
// them.
std::string IndexErrorText(IndexError::Kind kind, const std::string& path,
                           const std::string& detail, int errorNumber);

// Why the system refused, in Russian, for the error numbers a file system gives.
std::string SystemReasonText(int errorNumber);

}  // namespace nemra
