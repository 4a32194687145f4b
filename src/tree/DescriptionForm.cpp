/*
 * Moves a catalog entry's name, complexes, description and missing flag into an editing form and
 * back. The constructor turns the item's values into form text; Save checks the input, writes it
 * to the item and returns the refused field, or Field::None.
 */
#include "tree/DescriptionForm.h"

#include "text/CaseFolding.h"
#include "text/NativePath.h"
#include "tree/ComplexesText.h"

namespace nemra {
namespace {

std::string ToEditorLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped, so "a\r\nb" becomes "a\nb" while a lone
        // "\r" stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

std::string ToStoredLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A "\n" already preceded by "\r" gets no second one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

// Leading blanks stay; text of blanks alone becomes empty, which Save refuses as a file name.
std::string TrimTrailingSpace(std::string_view text) {
    size_t end = text.size();
    while (end > 0) {
        const char c = text[end - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            break;
        --end;
    }
    return std::string(text.substr(0, end));
}

bool IsFileNameUsed(const CatalogFolder& folder, std::string_view name) {
    for (const CatalogFile& file : folder.files) {
        if (EqualsNoCase(file.name, name))
            return true;
    }
    return false;
}

DescriptionForm::DescriptionForm(CatalogFolder& folder, CatalogEntry& item)
    : m_folder(folder), m_item(item) {
    m_fileName = item.name;
    m_complexes = FormatComplexes(item.complexes);
    m_description = ToEditorLineBreaks(item.description);
    m_nameEditable = !IsFolderMode() && item.name.empty();
    if (m_nameEditable)
        item.SetMissing(true);
    m_missing = item.IsMissing();
}

bool DescriptionForm::IsFolderMode() const {
    // Folder mode means the item is the folder object itself, so addresses are compared, not
    // contents.
    return static_cast<const CatalogEntry*>(&m_folder) == &m_item;
}

std::string DescriptionForm::NativeCatalogPath() const {
    return CatalogPathToNative(m_folder.GetFullPath());
}

DescriptionForm::Field DescriptionForm::Save(const Input& input) {
    if (m_nameEditable) {
        const std::string name = TrimTrailingSpace(input.fileName);
        if (name.empty() || !input.fileNameExact || IsFileNameUsed(m_folder, name)) {
            return Field::FileName;
        }
        m_item.name = name;
    }
    std::vector<ComplexId> complexes;
    // Parsing into a local list leaves the item's complexes untouched when the text is refused.
    if (!ReadComplexes(input.complexes, complexes))
        return Field::Complexes;
    m_item.complexes = std::move(complexes);
    // Unedited text is not written back, because the round trip can change it: a stored "a\nb"
    // would become "a\r\nb".
    if (input.description != m_description) {
        m_item.description = ToStoredLineBreaks(input.description);
    }
    m_item.SetMissing(input.missing);
    return Field::None;
}

}  // namespace nemra
