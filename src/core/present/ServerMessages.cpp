/*
 * Turns refusals, failures and HTTP statuses into rows of the message table, and derives the names
 * shown on the server's own pages. The functions keep no state, so they can be called in any
 * order.
 */
#include "present/ServerMessages.h"

namespace nemra {

Message RequestRefusedMessage(RequestProblem problem, std::size_t words, std::size_t depth) {
    // There is no default case, so a compiler can warn about an enumerator without a message; a
    // value outside the enumeration falls through to ServerFailure.
    switch (problem) {
        case RequestProblem::NoSuchPage:
            return {MessageId::NoSuchPage};
        case RequestProblem::MalformedAddress:
            return {MessageId::MalformedAddress};
        case RequestProblem::TooLong:
            return {MessageId::AddressTooLong};
        case RequestProblem::TooComplex:
            // The order matters: words fill %1 and depth fills %2.
            return {MessageId::SearchTooComplex, {std::to_string(words), std::to_string(depth)}};
        case RequestProblem::ReadOnly:
            return {MessageId::ReadOnlyLibrary};
    }
    return {MessageId::ServerFailure};
}

Message NotInCatalogMessage() {
    return {MessageId::NotInCatalog};
}

Message UnpackingBusyMessage() {
    return {MessageId::UnpackingBusy};
}

Message NoContentIndexMessage() {
    return {MessageId::NoContentIndex};
}

Message ServerFailureMessage() {
    return {MessageId::ServerFailure};
}

std::string StatusHeading(int status) {
    switch (status) {
        case 400:
            return PhraseText(Phrase::BadRequestHeading);
        case 404:
            return PhraseText(Phrase::NotFoundHeading);
        case 405:
            return PhraseText(Phrase::BadMethodHeading);
        case 414:
            return PhraseText(Phrase::TooLongHeading);
        case 416:
            return PhraseText(Phrase::BadRangeHeading);
        case 503:
            return PhraseText(Phrase::BusyHeading);
        // Any other status, such as 500, gets the general error heading.
        default:
            return PhraseText(Phrase::ErrorHeading);
    }
}

std::string ArchiveListTitle(std::string_view archiveName) {
    return PhraseText(Phrase::ArchiveDocuments) + " " + std::string(archiveName);
}

std::string LibraryName(std::string_view libraryDirectory) {
    // Stops at one character, so "//" becomes "/" instead of an empty name.
    while (libraryDirectory.size() > 1 && libraryDirectory.back() == '/')
        libraryDirectory.remove_suffix(1);
    const std::size_t slash = libraryDirectory.rfind('/');
    // For "/" the text after the slash would be empty, so the root is returned as it stands.
    if (slash == std::string_view::npos || libraryDirectory.size() == 1)
        return libraryDirectory.empty() ? std::string("/") : std::string(libraryDirectory);
    return std::string(libraryDirectory.substr(slash + 1));
}

}  // namespace nemra
