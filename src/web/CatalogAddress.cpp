/*
 * Turns lists of names into catalog folders and files, and catalog entries back into address or
 * display text. A lookup converts each UTF-8 name to code page 1251 and goes down one folder at a
 * time, giving up at the first name that leads nowhere. The other direction climbs the parent
 * links to the root and writes the collected names out in reverse.
 */
#include "web/CatalogAddress.h"

#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "web/UrlText.h"

namespace nemra::web {
namespace {

// A name of an address in code page 1251; false when code page 1251 cannot spell it, so that a
// stand-in "?" never names an entry.
bool To1251(const std::string& utf8, std::string& name) {
    bool exact = false;
    name = Utf8ToCp1251(utf8, &exact);
    return exact;
}

}  // namespace

CatalogFolder* FindChildFolder(const CatalogFolder& folder, std::string_view name) {
    // The first match that ignores case is only remembered, because a later child may still be
    // spelt exactly: "Abc" looked up among "ABC" and "Abc" gives the second.
    CatalogFolder* folded = nullptr;
    for (const auto& child : folder.children) {
        if (child->Name() == name)
            return child.get();
        if (!folded && EqualsNoCase(child->Name(), name))
            folded = child.get();
    }
    return folded;
}

const CatalogFile* FindFolderFile(const CatalogFolder& folder, std::string_view name) {
    const CatalogFile* folded = nullptr;
    for (const CatalogFile& file : folder.files) {
        if (file.Name() == name)
            return &file;
        if (!folded && EqualsNoCase(file.Name(), name))
            folded = &file;
    }
    return folded;
}

CatalogFolder* FindFolder(const Catalog& catalog, const std::vector<std::string>& names) {
    // The root is the catalog itself; the lookups below never change it.
    CatalogFolder* folder = const_cast<Catalog*>(&catalog);
    std::string name;
    for (const std::string& utf8 : names) {
        if (!To1251(utf8, name))
            return nullptr;
        folder = FindChildFolder(*folder, name);
        if (!folder)
            return nullptr;
    }
    return folder;
}

bool FindFile(const Catalog& catalog, const std::vector<std::string>& names, CatalogFolder*& folder,
              const CatalogFile*& file) {
    if (names.empty())
        return false;
    // With a single name the list of folders is empty, so the holder is the root itself.
    CatalogFolder* holder =
        FindFolder(catalog, std::vector<std::string>(names.begin(), names.end() - 1));
    std::string name;
    if (!holder || !To1251(names.back(), name))
        return false;
    const CatalogFile* found = FindFolderFile(*holder, name);
    if (!found)
        return false;
    // The outputs are set only on success; after a false result the caller's variables are as they
    // were.
    folder = holder;
    file = found;
    return true;
}

std::string FolderAddress(const CatalogFolder& folder) {
    // For a folder B inside A the chain holds B, then A, and reading it backwards gives "A/B/".
    // The root has no parent, so its chain is empty and its own name never appears.
    std::vector<const CatalogFolder*> chain;
    for (const CatalogFolder* f = &folder; f->parent; f = f->parent)
        chain.push_back(f);
    std::string address;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The separator is added after the encoding, so it stays a plain "/".
        address += PercentEncodeName(Cp1251ToUtf8((*it)->Name()));
        address += '/';
    }
    return address;
}

std::string ShownPath(const CatalogFolder& folder, std::string_view fileName) {
    std::vector<const CatalogFolder*> chain;
    for (const CatalogFolder* f = &folder; f->parent; f = f->parent)
        chain.push_back(f);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += Cp1251ToUtf8((*it)->Name()) + "/";
    return path + Cp1251ToUtf8(fileName);
}

std::string FileAddress(const CatalogFolder& folder, std::string_view fileName) {
    return FolderAddress(folder) + PercentEncodeName(Cp1251ToUtf8(fileName));
}

}  // namespace nemra::web
