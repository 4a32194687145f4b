/*
 * Turns the results and errors of the content index into messages. Build counts and single file
 * failures name their status through StatusText, while an IndexError is looked up by kind in
 * kKinds. The functions that take a std::exception and an index path first try it as an IndexError
 * and hand it to IndexErrorMessage; other errors get a general message with what() in the details.
 * The order of arguments matters throughout, because the wordings refer to them by position.
 */
#include "present/IndexMessages.h"

#include <utility>

#include "index/TextQuery.h"
#include "present/SystemReason.h"

namespace nemra {
namespace {

using Kind = IndexError::Kind;

// The words for a kind of failure a build counts (ExtractStatusName), of many files and of
// one; a kind without words of its own is shown by its name.
struct StatusWords {
    ExtractStatus status;
    Phrase many;
    Phrase one;
};
constexpr StatusWords kStatusWords[] = {
    {ExtractStatus::Truncated, Phrase::TextTruncated, Phrase::TextTruncatedOne},
    {ExtractStatus::Unsupported, Phrase::TextUnsupported, Phrase::TextUnsupportedOne},
    {ExtractStatus::Unreadable, Phrase::TextUnreadable, Phrase::TextUnreadableOne},
    {ExtractStatus::Damaged, Phrase::TextDamaged, Phrase::TextDamagedOne},
    {ExtractStatus::ConverterMissing, Phrase::TextConverterMissing,
     Phrase::TextConverterMissingOne},
    {ExtractStatus::TimedOut, Phrase::TextTimedOut, Phrase::TextTimedOutOne},
    {ExtractStatus::EncodingUnknown, Phrase::TextEncodingUnknown, Phrase::TextEncodingUnknownOne},
};

// The status comes as a name, not as an enum value, so it is compared with the name of each row.
// For Truncated, `one` chooses "обрезан по пределу" for a single file and "обрезаны по пределу"
// for a count.
std::string StatusText(const std::string& status, bool one) {
    for (const StatusWords& words : kStatusWords) {
        if (status == ExtractStatusName(words.status))
            return PhraseText(one ? words.one : words.many);
    }
    return status;
}

// The message of each kind, and whether the kind's data (IndexError::Detail) is a part of it;
// the other kinds' data are technical words for the details.
struct KindRow {
    Kind kind;
    MessageId id;
    // When true, Detail() becomes the second argument, so the wording of `id` must contain %2.
    bool detailInMessage;
};
// The rows are searched by kind, so their order is free. A kind without a row would be reported as
// IndexDamaged, the value IndexErrorMessage starts from.
constexpr KindRow kKinds[] = {
    {Kind::NotADirectory, MessageId::IndexNotADirectory, false},
    {Kind::EmptyDirectory, MessageId::IndexEmpty, false},
    {Kind::StubFile, MessageId::IndexStubFile, true},
    {Kind::OtherBackend, MessageId::IndexOtherBackend, true},
    {Kind::StrangeEntry, MessageId::IndexStrangeEntry, true},
    {Kind::NoDatabase, MessageId::IndexNoDatabase, false},
    {Kind::TooManyEntries, MessageId::IndexTooManyEntries, true},
    {Kind::Foreign, MessageId::IndexForeign, true},
    {Kind::OtherFormat, MessageId::IndexOtherFormat, false},
    {Kind::Damaged, MessageId::IndexDamaged, false},
    {Kind::OutOfMemory, MessageId::IndexOutOfMemory, false},
    {Kind::Locked, MessageId::IndexLocked, false},
    {Kind::ReadOnlyPlace, MessageId::IndexReadOnly, false},
    {Kind::NoPermission, MessageId::IndexNoPermission, false},
    {Kind::OtherOwner, MessageId::IndexOtherOwner, true},
    {Kind::CannotCreate, MessageId::IndexCannotCreate, false},
    {Kind::WriteFailed, MessageId::IndexWriteFailed, false},
    {Kind::QueryTooLarge, MessageId::TextQueryTooLarge, false},
};

// The system's reason as a sentence of the message, and its own words in the details where
// ours say no more than that it refused.
void AddSystemReason(Message& message, int errorNumber) {
    const Phrase reason = FolderSystemReason(errorNumber);
    // The path is already the first argument, so the reason lands in %2.
    message.arguments.push_back(PhraseText(reason));
    // Empty system words leave the details as they were, which keeps the error's own Detail()
    // there.
    if (std::string words = SystemReasonDetails(reason, errorNumber); !words.empty())
        message.details = std::move(words);
}

}  // namespace

Message IndexSummaryMessage(const IndexSummary& s) {
    Message message{MessageId::IndexBuilt};
    std::vector<std::string>& lines = message.items;
    if (s.cancelled) {
        lines.push_back(PhraseText(Phrase::IndexCancelled));
        // An empty item becomes a blank line between the notice and the counts.
        lines.emplace_back();
    }
    lines.push_back(PhraseText(Phrase::IndexDocuments,
                               {std::to_string(s.documents), std::to_string(s.archives)}));
    lines.push_back(PhraseText(Phrase::IndexTextBytes, {std::to_string(s.textBytes)}));
    // Refreshed files count as unchanged for the reader: 10 unchanged and 2 refreshed are shown as
    // 12.
    lines.push_back(PhraseText(Phrase::IndexFiles,
                               {std::to_string(s.read), std::to_string(s.unchanged + s.refreshed),
                                std::to_string(s.removed)}));
    if (s.absent > 0)
        lines.push_back(PhraseText(Phrase::IndexAbsent, {std::to_string(s.absent)}));
    if (s.outside > 0)
        lines.push_back(PhraseText(Phrase::IndexOutside, {std::to_string(s.outside)}));
    if (!s.failures.empty()) {
        lines.push_back(PhraseText(Phrase::IndexIncomplete));
        for (const auto& [status, count] : s.failures) {
            lines.push_back(PhraseText(Phrase::IndexIncompleteAs,
                                       {StatusText(status, false), std::to_string(count)}));
        }
    }
    return message;
}

Message IndexFailureMessage(const IndexFailure& failure) {
    // Without a reason the three-part wording would end in a dangling colon, so the two-part one
    // is used.
    if (failure.reason.empty())
        return {MessageId::IndexFileNotRead, {failure.key, StatusText(failure.status, true)}};
    return {MessageId::IndexFileNotReadBecause,
            {failure.key, StatusText(failure.status, true), failure.reason}};
}

Message IndexErrorMessage(const IndexError& error) {
    // This message is about the limits of a query and has no place for the index path, which would
    // otherwise take %1.
    if (error.GetKind() == Kind::QueryTooLarge) {
        return {MessageId::TextQueryTooLarge,
                {std::to_string(kMaxTextQueryTerms), std::to_string(kMaxTextQueryDepth)}};
    }
    Message message{MessageId::IndexDamaged, {error.Path()}};
    for (const KindRow& row : kKinds) {
        if (row.kind != error.GetKind())
            continue;
        message.id = row.id;
        if (row.detailInMessage)
            message.arguments.push_back(error.Detail());
        else
            message.details = error.Detail();
    }
    // What the system said, where it said something.
    if (error.ErrorNumber() != 0 &&
        (error.GetKind() == Kind::Damaged || error.GetKind() == Kind::CannotCreate)) {
        // The wording of IndexDamaged has no %2, so the system's reason would be lost;
        // IndexUnreadable has one.
        if (message.id == MessageId::IndexDamaged)
            message.id = MessageId::IndexUnreadable;
        AddSystemReason(message, error.ErrorNumber());
    } else if (message.id == MessageId::IndexCannotCreate) {
        // With no error number there is no reason to give, yet the wording ends in %2, so a
        // general sentence fills it.
        message.arguments.push_back(PhraseText(Phrase::SystemError));
    }
    return message;
}

Message IndexBuildFailureMessage(const std::string& indexPath, const std::exception& error) {
    // The pointer form of dynamic_cast gives null for other exceptions instead of throwing.
    if (const auto* indexError = dynamic_cast<const IndexError*>(&error))
        return IndexErrorMessage(*indexError);
    return {MessageId::CannotBuildIndex, {indexPath}, {}, error.what()};
}

Message IndexThreadRefusedMessage(std::string details) {
    return {MessageId::CannotStartIndexing, {}, {}, std::move(details)};
}

Message IndexUnreadableMessage(const std::string& shownName, const std::exception& error) {
    // The error is not tried as an IndexError here, since IndexErrorMessage would put its Path()
    // into the message.
    return {MessageId::CannotSearchIndex, {shownName}, {}, error.what()};
}

Message IndexSearchFailureMessage(const std::string& indexPath, const std::exception& error) {
    if (const auto* indexError = dynamic_cast<const IndexError*>(&error))
        return IndexErrorMessage(*indexError);
    return {MessageId::CannotSearchIndex, {indexPath}, {}, error.what()};
}

Message NoContentIndexAtMessage(const std::string& indexPath) {
    return {MessageId::NoContentIndexAt, {indexPath}};
}

Message NoContentIndexAtMessage(const std::string& indexPath, const std::string& catalogPath) {
    return {MessageId::NoContentIndexBuildIt, {indexPath, catalogPath}};
}

std::string TextSearchOffReason(const std::string& indexPath,
                                const std::optional<IndexError>& error, ShowOutsideText show) {
    const Message why = error ? IndexErrorMessage(*error) : NoContentIndexAtMessage(indexPath);
    // Only the message goes through `show`; the line on how to build an index is the program's own
    // text and is added as it is.
    return MessageText(why, show) + "\n\n" + PhraseText(Phrase::HowToBuildIndex);
}

}  // namespace nemra
