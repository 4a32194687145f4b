#pragma once

#include <string>

#include "index/IndexBuilder.h"
#include "present/Message.h"

// What the program says about the content index. The index's own errors are to get kinds of
// their own; until then they are given with their words in the details.
namespace nemra {

// What a build did, line by line.
Message IndexSummaryMessage(const IndexSummary& summary);

// The build at `indexPath` (native, UTF-8) failed; `details` the error's words.
Message IndexBuildFailureMessage(const std::string& indexPath, std::string details);
// The system refused the build a thread: nothing was started.
Message IndexThreadRefusedMessage(std::string details);
// Searching the index at `indexPath` failed.
Message IndexSearchFailureMessage(const std::string& indexPath, std::string details);

}  // namespace nemra
