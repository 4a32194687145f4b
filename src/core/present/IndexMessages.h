#pragma once

#include <exception>
#include <optional>
#include <string>

#include "index/IndexBuilder.h"
#include "index/IndexError.h"
#include "present/Message.h"

// What the program says about the content index: a row of the table for each kind of
// IndexError, with its data; any other error is said with its words in the details.
namespace nemra {

// What a build did, line by line.
Message IndexSummaryMessage(const IndexSummary& summary);
// A file the build could not read whole: its key (its path below the library), how, and the
// reader's words when there are any, on one line.
Message IndexFailureMessage(const IndexFailure& failure);

// Why the index cannot be used or written, or a text query is refused.
Message IndexErrorMessage(const IndexError& error);

// The build at `indexPath` (native, UTF-8) failed with `error`.
Message IndexBuildFailureMessage(const std::string& indexPath, const std::exception& error);
// The system refused the build a thread: nothing was started.
Message IndexThreadRefusedMessage(std::string details);
// Searching the index at `indexPath` failed with `error`.
Message IndexSearchFailureMessage(const std::string& indexPath, const std::exception& error);
// The same where the index's place is not to be shown (the page of a server): the index is
// named by `shownName`, and what failed goes into the details.
Message IndexUnreadableMessage(const std::string& shownName, const std::exception& error);

// The catalog has no content index at `indexPath`; nemra-cli says how to build it for the
// catalog at `catalogPath`.
Message NoContentIndexAtMessage(const std::string& indexPath);
Message NoContentIndexAtMessage(const std::string& indexPath, const std::string& catalogPath);

// Why searching the documents' text is off for the catalog whose index is at `indexPath`: the
// index's own error, or that there is none, and then how an index comes about. For the tip of
// the greyed "В текстах документов"; outside text through `show`.
std::string TextSearchOffReason(const std::string& indexPath,
                                const std::optional<IndexError>& error, ShowOutsideText show);

}  // namespace nemra
