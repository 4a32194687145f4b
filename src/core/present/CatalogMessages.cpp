/*
 * Turns what failed in reading or saving a catalog or a category file into a Message: an id, the
 * strings that go with it and, for some failures, further words as details. FileFailureMessage
 * finds the exception's type and hands it on: file errors go through FileErrorMessage to
 * FileMessage, and breached limits through LimitMessage, which uses EntryLimitMessage where the
 * same limit can concern the root, a folder or a file. Sizes and limits become decimal strings
 * here, and catalog paths native ones.
 */
#include "present/CatalogMessages.h"

#include <new>

#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/FileError.h"
#include "present/SystemReason.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

using Quantity = CatalogLimitBreach::Quantity;

// The task picks only the id; the reason, with any data of its own filled in, becomes the second
// string after the path.
Message FileMessage(FileTask task, const std::string& path, Phrase reason,
                    std::vector<std::string> reasonData = {}, std::string details = {}) {
    const MessageId id =
        task == FileTask::Read ? MessageId::CannotOpenFile : MessageId::CannotSaveFile;
    return {id, {path, PhraseText(reason, reasonData)}, {}, std::move(details)};
}

Message FileErrorMessage(FileTask task, const FileError& error) {
    switch (error.GetKind()) {
        case FileError::Kind::NotFound:
            // In a save, not found is put down to the directory to write into, since the file
            // itself need not exist yet.
            return FileMessage(
                task, error.Path(),
                task == FileTask::Read ? Phrase::NoSuchFile : Phrase::NoSuchDirectory);
        case FileError::Kind::NotRegularFile:
            return FileMessage(task, error.Path(), Phrase::NotARegularFile);
        case FileError::Kind::TooLarge:
            return FileMessage(task, error.Path(), Phrase::FileTooLarge,
                               {std::to_string(error.Limit())});
        case FileError::Kind::System:
            break;
    }
    // The system's own words only where ours say no more than that it refused.
    const Phrase reason = SystemReason(error.ErrorNumber());
    return FileMessage(task, error.Path(), reason, {},
                       SystemReasonDetails(reason, error.ErrorNumber()));
}

// A folder as a refused save names it: its native path without the closing "/".
std::string FolderPath(const CatalogFolder& folder) {
    std::string path = CatalogPathToNative(folder.GetFullPath());
    // A path that is "/" alone stays whole; stripping it would leave an empty name in the message.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The message for a part the file cannot hold, by what it is about: the root, a folder or a
// file (the three ids in that order).
Message EntryLimitMessage(const CatalogLimitBreach& breach, MessageId root, MessageId folder,
                          MessageId file) {
    const std::string size = std::to_string(breach.size);
    const std::string limit = std::to_string(breach.limit);
    // The file is looked at first, because `folder` is then the one holding it and not the
    // subject; `folder` must be set in either case. A file of size 300 against a limit of 255
    // gives its path, "300" and "255", while the root gives only the two numbers, so its id takes
    // one string fewer.
    if (breach.file) {
        const std::string path =
            CatalogPathToNative(breach.folder->GetFullPath() + std::string(breach.file->Name()));
        return {file, {path, size, limit}};
    }
    if (!breach.folder->parent)
        return {root, {size, limit}};
    return {folder, {FolderPath(*breach.folder), size, limit}};
}

Message LimitMessage(const CatalogLimitBreach& breach) {
    const std::string size = std::to_string(breach.size);
    const std::string limit = std::to_string(breach.limit);
    switch (breach.quantity) {
        case Quantity::Folders:
            return {MessageId::SaveTooManyFolders, {size, limit}};
        case Quantity::Categories:
            return {MessageId::SaveTooManyCategories, {size, limit}};
        case Quantity::Depth:
            return {MessageId::SaveFolderTooDeep, {FolderPath(*breach.folder), size, limit}};
        case Quantity::NameLength:
            return EntryLimitMessage(breach, MessageId::SaveRootNameTooLong,
                                     MessageId::SaveFolderNameTooLong,
                                     MessageId::SaveFileNameTooLong);
        case Quantity::DescriptionLength:
            return EntryLimitMessage(breach, MessageId::SaveRootDescriptionTooLong,
                                     MessageId::SaveFolderDescriptionTooLong,
                                     MessageId::SaveFileDescriptionTooLong);
        case Quantity::Complexes:
            return EntryLimitMessage(breach, MessageId::SaveRootComplexesTooMany,
                                     MessageId::SaveFolderComplexesTooMany,
                                     MessageId::SaveFileComplexesTooMany);
        case Quantity::Files:
            // A number of files belongs to a folder, so the folder's id stands in the file's place
            // too.
            return EntryLimitMessage(breach, MessageId::SaveRootFilesTooMany,
                                     MessageId::SaveFolderFilesTooMany,
                                     MessageId::SaveFolderFilesTooMany);
        case Quantity::CategoryText:
            return {MessageId::SaveCategoryTextTooLong,
                    {std::to_string(breach.category), size, limit}};
    }
    // Reached only by a value outside the enumerators above.
    return {MessageId::SaveTooManyFolders, {size, limit}};
}

}  // namespace

// `path` is a fallback: a FileError brings its own path, a CatalogFormatError its own file name
// unless that is empty, and the limit messages do not use it.
Message FileFailureMessage(FileTask task, const std::string& path, const std::exception& error) {
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        return FileErrorMessage(task, *file);
    if (const auto* format = dynamic_cast<const CatalogFormatError*>(&error))
        return FileMessage(task, format->FileName().empty() ? path : format->FileName(),
                           Phrase::NotACatalog);
    if (const auto* limit = dynamic_cast<const CatalogLimitError*>(&error)) {
        // With neither a breach nor a misplaced folder, the error falls through to the checks
        // below.
        if (limit->Breach())
            return LimitMessage(*limit->Breach());
        if (const CatalogFolder* folder = limit->MisplacedFolder())
            return {MessageId::SaveFolderOutOfPlace, {FolderPath(*folder)}};
    }
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return FileMessage(task, path, Phrase::NoMemory);
    return FileMessage(task, path, Phrase::UnknownError, {}, error.what());
}

Message SaveChangesMessage(const std::string& fileName) {
    return {MessageId::SaveChanges, {fileName}};
}

Message SuspiciousCategoryFileMessage(const CategoryImport& import) {
    // The line is converted from Windows-1251 to UTF-8 for the message; the path is passed as it
    // is.
    return {MessageId::SuspiciousCategoryFile, {import.path, Cp1251ToUtf8(import.suspiciousLine)}};
}

}  // namespace nemra
