/*
 * Builds the messages of catalog editing as data: a function picks a MessageId and fills in the
 * arguments, items or details that its wording needs, and the text itself is put together later.
 * DescriptionProblemText is the exception, returning finished text for display beside a field.
 */
#include "present/EditMessages.h"

#include <algorithm>

#include "catalog/CatalogFormat.h"
#include "present/SystemReason.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {
constexpr std::size_t kShownNames = 20;
}  // namespace

Message DeleteFolderQuestion(const CatalogFolder& folder) {
    return {MessageId::DeleteFolder, {CatalogPathToNative(folder.GetFullPath())}};
}

Message DeleteFileQuestion(const CatalogFile& file) {
    // The catalog holds names in Windows-1251, while the wordings are UTF-8.
    return {MessageId::DeleteFile, {Cp1251ToUtf8(file.Name())}};
}

Message SkippedNamesMessage(const std::vector<std::string>& paths) {
    Message message{MessageId::SkippedNames};
    const std::size_t shown = std::min(paths.size(), kShownNames);
    message.items.assign(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(shown));
    // 23 paths give 20 names and a last line "… и ещё 3"; exactly 20 give no such line.
    if (paths.size() > shown)
        message.items.push_back(
            PhraseText(Phrase::AndMore, {std::to_string(paths.size() - shown)}));
    return message;
}

Message CannotReadDirectoryMessage(const std::string& directory, int errorNumber) {
    const Phrase reason = FolderSystemReason(errorNumber);
    // The reason fills %2; the empty braces are the items, which this wording has no place for.
    return {MessageId::CannotReadDirectory,
            {directory, PhraseText(reason)},
            {},
            SystemReasonDetails(reason, errorNumber)};
}

std::string DescriptionProblemText(DescriptionForm::Problem problem) {
    using Problem = DescriptionForm::Problem;
    const std::string limit = std::to_string(kCatalogFieldLimit);
    // A problem without a case here would yield empty text, just like None, so a new one needs its
    // own case.
    switch (problem) {
        case Problem::None:
            break;
        case Problem::NameEmpty:
            return PhraseText(Phrase::NameEmpty);
        case Problem::NameNotInCodePage:
            return PhraseText(Phrase::NameNotInCodePage);
        case Problem::NameTooLong:
            return PhraseText(Phrase::NameTooLongForCatalog, {limit});
        case Problem::NameUsed:
            return PhraseText(Phrase::NameUsed);
        case Problem::ComplexesUnreadable:
            return PhraseText(Phrase::ComplexesUnreadable);
        case Problem::ComplexesTooMany:
            return PhraseText(Phrase::ComplexesTooMany, {limit});
        case Problem::DescriptionTooLong:
            return PhraseText(Phrase::DescriptionTooLong, {limit});
    }
    return {};
}

}  // namespace nemra
