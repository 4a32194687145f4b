#pragma once

#include <exception>
#include <string>

#include "index/IndexBuilder.h"
#include "present/Message.h"

// What the program says about the content index. An IndexError carries its kind and data and
// is worded by IndexErrorText; until that wording is folded into this table, its message is
// those words (IndexProblem). Any other error is said with its words in the details.
namespace nemra {

// What a build did, line by line.
Message IndexSummaryMessage(const IndexSummary& summary);

// The build at `indexPath` (native, UTF-8) failed with `error`.
Message IndexBuildFailureMessage(const std::string& indexPath, const std::exception& error);
// The system refused the build a thread: nothing was started.
Message IndexThreadRefusedMessage(std::string details);
// Searching the index at `indexPath` failed with `error`.
Message IndexSearchFailureMessage(const std::string& indexPath, const std::exception& error);
// The same where the index's place is not to be shown (the page of a server): the index is
// named by `shownName`, and what failed goes into the details.
Message IndexUnreadableMessage(const std::string& shownName, const std::exception& error);

}  // namespace nemra
