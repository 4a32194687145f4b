#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogEntry.h"
#include "catalog/CatalogFolder.h"

namespace nemra {

// What the description dialog shows and checks, apart from the window: the texts of its
// fields at opening, and the checks and writes of OK. It describes a folder (folder mode: the
// edited item is the folder itself) or a file record of the folder (file mode); a file record
// with an empty name is a new file, whose name the maintainer types. Text is code page 1251.
class DescriptionForm {
public:
    // The field whose check failed.
    enum class Field { None, FileName, Complexes, Description };
    // Why it failed.
    enum class Problem {
        None,
        NameEmpty,
        NameNotInCodePage,  // it had characters code page 1251 lacks
        NameTooLong,        // longer than a catalog file holds
        NameUsed,           // a file of the folder has it, ignoring letter case
        ComplexesUnreadable,
        ComplexesTooMany,
        DescriptionTooLong,
    };
    static Field FieldOf(Problem problem);

    // What the maintainer entered. Line breaks of the description are "\n".
    struct Input {
        std::string fileName;
        bool fileNameExact = true;  // false when the typed name had characters 1251 lacks
        std::string complexes;
        std::string description;
        bool missing = false;
    };

    // A new file is marked missing at once, on the record itself, so that it stays marked
    // until the maintainer clears the mark.
    DescriptionForm(CatalogFolder& folder, CatalogEntry& item);

    bool IsFolderMode() const;
    bool IsNameEditable() const { return m_bNameEditable; }

    const CatalogFolder& Folder() const { return *m_pFolder; }
    // The folder's directory as the user sees it (native, UTF-8), with its final separator.
    std::string NativeCatalogPath() const;
    const std::string& FileName() const { return m_strFileName; }
    const std::string& ComplexesText() const { return m_strComplexes; }
    // The description with "\n" line breaks, as an editor shows it.
    const std::string& DescriptionText() const { return m_strDescription; }
    bool Missing() const { return m_bMissing; }

    // OK: checks the input and writes it into the item. A name, a list of complexes or a
    // description longer than a catalog file holds fails on its field. On a failed check the fields
    // after it are left unwritten; a new file's name accepted before a failed complexes check stays
    // written. An unchanged description keeps its stored bytes; an edited one is stored with
    // "\r\n" line breaks.
    Problem Save(const Input& input);

private:
    CatalogFolder* m_pFolder;
    CatalogEntry* m_pItem;  // the folder itself in folder mode
    bool m_bNameEditable = false;
    std::string m_strFileName;
    std::string m_strComplexes;
    std::string m_strDescription;
    bool m_bMissing = false;
};

// How many bytes a description typed with "\n" line breaks (code page 1251) takes in the
// catalog, where each line break is "\r\n".
std::size_t StoredDescriptionLength(std::string_view editorText);

// The text without trailing white space (blank, tab, line breaks, vertical tab, form feed).
std::string TrimTrailingSpace(std::string_view text);

// Whether a file of the folder has this name, ignoring letter case.
bool IsFileNameUsed(const CatalogFolder& folder, std::string_view name);

}  // namespace nemra
