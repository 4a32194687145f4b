/*
 * Turns a catalog item's name, complexes and description into texts a dialog can edit, and writes
 * the edited texts back on Save. The constructor takes the texts once, and Save compares the
 * description with that copy to tell whether it was edited. Line breaks are "\n" while editing and
 * "\r\n" when written back, so length is checked on the stored form.
 */
#include "tree/DescriptionForm.h"

#include "catalog/CatalogFormat.h"
#include "text/CaseFolding.h"
#include "text/NativePath.h"
#include "tree/ComplexesText.h"

namespace nemra {
namespace {

// Drops a "\r" only directly before "\n": "a\r\nb" becomes "a\nb", while a lone "\r" stays.
std::string ToEditorLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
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
        // A "\n" that already follows "\r" gets no second one, so "\r\n" passes through unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

// Counts with the same test as ToStoredLineBreaks, and the two must stay in step: "a\nb" is 3
// bytes here and 4 stored.
std::size_t StoredDescriptionLength(std::string_view editorText) {
    std::size_t length = editorText.size();
    for (std::size_t i = 0; i < editorText.size(); ++i) {
        if (editorText[i] == '\n' && (i == 0 || editorText[i - 1] != '\r'))
            ++length;
    }
    return length;
}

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
        if (EqualsNoCase(file.Name(), name))
            return true;
    }
    return false;
}

DescriptionForm::DescriptionForm(CatalogFolder& folder, CatalogEntry& item)
    : m_pFolder(&folder), m_pItem(&item) {
    m_strFileName = item.Name();
    m_strComplexes = FormatComplexes(item.Complexes());
    m_strDescription = ToEditorLineBreaks(item.Description());
    m_bNameEditable = !IsFolderMode() && item.Name().empty();
    // Comes before m_bMissing is read below, so the form opens with the mark set.
    if (m_bNameEditable)
        item.SetMissing(true);
    m_bMissing = item.IsMissing();
}

bool DescriptionForm::IsFolderMode() const {
    // Compares object identity, not names; the cast gives both pointers the same base type.
    return static_cast<const CatalogEntry*>(m_pFolder) == m_pItem;
}

std::string DescriptionForm::NativeCatalogPath() const {
    return CatalogPathToNative(m_pFolder->GetFullPath());
}

DescriptionForm::Field DescriptionForm::FieldOf(Problem problem) {
    switch (problem) {
        case Problem::None:
            return Field::None;
        case Problem::NameEmpty:
        case Problem::NameNotInCodePage:
        case Problem::NameTooLong:
        case Problem::NameUsed:
            return Field::FileName;
        case Problem::ComplexesUnreadable:
        case Problem::ComplexesTooMany:
            return Field::Complexes;
        case Problem::DescriptionTooLong:
            return Field::Description;
    }
    return Field::None;
}

DescriptionForm::Problem DescriptionForm::Save(const Input& input) {
    if (m_bNameEditable) {
        // Trimmed before the checks, so a name of blanks alone counts as empty; leading blanks
        // stay.
        const std::string name = TrimTrailingSpace(input.fileName);
        if (name.empty())
            return Problem::NameEmpty;
        if (!input.fileNameExact)
            return Problem::NameNotInCodePage;
        if (name.size() > kCatalogFieldLimit)
            return Problem::NameTooLong;
        if (IsFileNameUsed(*m_pFolder, name))
            return Problem::NameUsed;
        m_pFolder->SetName(*m_pItem, name);
    }
    std::vector<ComplexId> complexes;
    if (!ReadComplexes(input.complexes, complexes))
        return Problem::ComplexesUnreadable;
    // The limit here counts numbers, not bytes of text.
    if (complexes.size() > kCatalogFieldLimit)
        return Problem::ComplexesTooMany;
    // An unedited description skips the length check, so one already stored cannot block saving
    // the other fields.
    if (input.description != m_strDescription &&
        StoredDescriptionLength(input.description) > kCatalogFieldLimit)
        return Problem::DescriptionTooLong;
    m_pFolder->SetComplexes(*m_pItem, complexes);
    // Converting an unedited text would turn a lone stored "\n" into "\r\n", so it is not written
    // at all.
    if (input.description != m_strDescription) {
        m_pFolder->SetDescription(*m_pItem, ToStoredLineBreaks(input.description));
    }
    m_pItem->SetMissing(input.missing);
    return Problem::None;
}

}  // namespace nemra
