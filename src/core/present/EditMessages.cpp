#include "present/EditMessages.h"

#include <algorithm>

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
    return {MessageId::DeleteFile, {Cp1251ToUtf8(file.Name())}};
}

Message SkippedNamesMessage(const std::vector<std::string>& paths) {
    Message message{MessageId::SkippedNames};
    const std::size_t shown = std::min(paths.size(), kShownNames);
    message.items.assign(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(shown));
    if (paths.size() > shown)
        message.items.push_back(
            PhraseText(Phrase::AndMore, {std::to_string(paths.size() - shown)}));
    return message;
}

}  // namespace nemra
