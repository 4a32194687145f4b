#include "present/IndexMessages.h"

#include "index/IndexError.h"

namespace nemra {
namespace {

// The words for a kind of failure a summary counts (ExtractStatusName); a kind without words
// of its own is shown by its name.
std::string StatusText(const std::string& status) {
    static const std::pair<ExtractStatus, Phrase> kPhrases[] = {
        {ExtractStatus::Truncated, Phrase::TextTruncated},
        {ExtractStatus::Unsupported, Phrase::TextUnsupported},
        {ExtractStatus::Unreadable, Phrase::TextUnreadable},
        {ExtractStatus::Damaged, Phrase::TextDamaged},
        {ExtractStatus::ConverterMissing, Phrase::TextConverterMissing},
        {ExtractStatus::TimedOut, Phrase::TextTimedOut},
        {ExtractStatus::EncodingUnknown, Phrase::TextEncodingUnknown},
    };
    for (const auto& [kind, phrase] : kPhrases) {
        if (status == ExtractStatusName(kind))
            return PhraseText(phrase);
    }
    return status;
}

}  // namespace

Message IndexSummaryMessage(const IndexSummary& s) {
    Message message{MessageId::IndexBuilt};
    std::vector<std::string>& lines = message.items;
    if (s.cancelled) {
        lines.push_back(PhraseText(Phrase::IndexCancelled));
        lines.emplace_back();
    }
    lines.push_back(PhraseText(Phrase::IndexDocuments,
                               {std::to_string(s.documents), std::to_string(s.archives)}));
    lines.push_back(PhraseText(Phrase::IndexTextBytes, {std::to_string(s.textBytes)}));
    lines.push_back(PhraseText(Phrase::IndexFiles,
                               {std::to_string(s.read), std::to_string(s.unchanged + s.refreshed),
                                std::to_string(s.removed)}));
    if (s.absent > 0)
        lines.push_back(PhraseText(Phrase::IndexAbsent, {std::to_string(s.absent)}));
    if (!s.failures.empty()) {
        lines.push_back(PhraseText(Phrase::IndexIncomplete));
        for (const auto& [status, count] : s.failures) {
            lines.push_back(
                PhraseText(Phrase::IndexIncompleteAs, {StatusText(status), std::to_string(count)}));
        }
    }
    return message;
}

Message IndexBuildFailureMessage(const std::string& indexPath, const std::exception& error) {
    if (dynamic_cast<const IndexError*>(&error))
        return {MessageId::IndexProblem, {error.what()}};
    return {MessageId::CannotBuildIndex, {indexPath}, {}, error.what()};
}

Message IndexThreadRefusedMessage(std::string details) {
    return {MessageId::CannotStartIndexing, {}, {}, std::move(details)};
}

Message IndexUnreadableMessage(const std::string& shownName, const std::exception& error) {
    return {MessageId::CannotSearchIndex, {shownName}, {}, error.what()};
}

Message IndexSearchFailureMessage(const std::string& indexPath, const std::exception& error) {
    if (dynamic_cast<const IndexError*>(&error))
        return {MessageId::IndexProblem, {error.what()}};
    return {MessageId::CannotSearchIndex, {indexPath}, {}, error.what()};
}

}  // namespace nemra
