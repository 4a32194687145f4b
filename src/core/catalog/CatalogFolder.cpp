#include "catalog/CatalogFolder.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "text/CaseFolding.h"
#include "text/FoldedNameIndex.h"

namespace nemra {

namespace {

// A text's length as a record keeps it.
std::uint32_t StoredSize(std::size_t size) {
    if (size > UINT32_MAX)
        throw std::length_error("catalog text too long");
    return static_cast<std::uint32_t>(size);
}

// However small the store, it is not checked more often than after this many bytes.
constexpr std::size_t kCheckSlack = 4096;

}  // namespace

CatalogFolder::CatalogFolder(std::string_view folderName, CatalogFolder* parentFolder)
    : parent(parentFolder) {
    SetName(folderName);
}

// Each setter copies first and only then points the entry at the copy: the text may be a view
// of the entry's own, and blocks never move, so the source stays valid while it is copied.
void CatalogFolder::SetName(CatalogEntry& entry, std::string_view text) {
    const std::uint32_t size = StoredSize(text.size());
    entry.m_name = m_texts.CopyBytes(text.data(), size);
    entry.m_nameSize = size;
    AfterCopy(entry);
}

void CatalogFolder::SetDescription(CatalogEntry& entry, std::string_view text) {
    const std::uint32_t size = StoredSize(text.size());
    entry.m_description = m_texts.CopyBytes(text.data(), size);
    entry.m_descriptionSize = size;
    AfterCopy(entry);
}

void CatalogFolder::SetComplexes(CatalogEntry& entry, ComplexView complexes) {
    const std::uint32_t count = StoredSize(complexes.size());
    entry.m_complexes = m_texts.CopyComplexes(complexes.data(), count);
    entry.m_complexCount = count;
    AfterCopy(entry);
}

CatalogFile& CatalogFolder::AddFile(std::string_view fileName) {
    CatalogFile& file = files.emplace_back();
    SetName(file, fileName);
    return file;
}

bool CatalogFolder::Holds(const CatalogEntry& entry) const {
    const std::less<const CatalogEntry*> before;
    const CatalogEntry* e = &entry;
    return e == this || (!before(e, files.data()) && before(e, files.data() + files.size()));
}

void CatalogFolder::ScheduleCheck() {
    const std::size_t size = m_texts.Size();
    m_nextCheck = size + std::max({size, files.size(), kCheckSlack});
}

void CatalogFolder::CheckTexts(CatalogEntry* extra) {
    if (extra && Holds(*extra))
        extra = nullptr;
    const auto each = [this, extra](const auto& visit) {
        visit(*this);
        for (CatalogFile& f : files)
            visit(f);
        if (extra)
            visit(*extra);
    };
    std::size_t bytes = 0;
    std::size_t complexes = 0;
    each([&](const CatalogEntry& e) {
        bytes += std::size_t{e.m_nameSize} + e.m_descriptionSize;
        complexes += e.m_complexCount;
    });
    // Records copied within the folder share their texts, so "live" may count a text twice:
    // compacting then gives each its own copy, which is still what they hold.
    const std::size_t live = bytes + complexes * sizeof(ComplexId);
    if (m_texts.Size() - std::min(live, m_texts.Size()) > live) {
        TextStore compact;
        compact.Reserve(bytes, complexes);
        // The numbers first, all together, so that no padding comes between them.
        each([&compact](CatalogEntry& e) {
            e.m_complexes = compact.CopyComplexes(e.m_complexes, e.m_complexCount);
        });
        each([&compact](CatalogEntry& e) {
            e.m_name = compact.CopyBytes(e.m_name, e.m_nameSize);
            e.m_description = compact.CopyBytes(e.m_description, e.m_descriptionSize);
        });
        m_texts = std::move(compact);
    }
    ScheduleCheck();
}

CatalogFolder* CatalogFolder::FindOrCreateChild(std::string_view childName) {
    for (const auto& child : children) {
        if (EqualsNoCase(child->Name(), childName))
            return child.get();
    }
    auto created = std::make_unique<CatalogFolder>(childName, this);
    CatalogFolder* result = created.get();
    const auto less = [](const std::unique_ptr<CatalogFolder>& a,
                         const std::unique_ptr<CatalogFolder>& b) {
        return NameLess(a->Name(), b->Name());
    };
    // A loaded catalog keeps its stored order, which need not be name order: then the whole
    // list is sorted after appending. Otherwise inserting in place gives the same order.
    if (std::is_sorted(children.begin(), children.end(), less)) {
        const auto at = std::upper_bound(children.begin(), children.end(), created, less);
        children.insert(at, std::move(created));
    } else {
        children.push_back(std::move(created));
        std::sort(children.begin(), children.end(), less);
    }
    return result;
}

std::vector<CatalogFolder*> CatalogFolder::FindOrCreateChildren(
    const std::vector<std::string_view>& names) {
    // Keys below `known` are the children, the first of equal names winning as in a scan in
    // order; the keys after them are the children made here.
    const size_t known = children.size();
    std::vector<std::unique_ptr<CatalogFolder>> created;
    const auto keyName = [&](size_t key) -> std::string_view {
        return key < known ? children[key]->Name() : created[key - known]->Name();
    };
    FoldedNameIndex index(known + names.size());
    for (size_t i = 0; i < known; ++i)
        index.FindOrInsert(children[i]->Name(), i, keyName);
    std::vector<CatalogFolder*> result;
    result.reserve(names.size());
    for (const std::string_view childName : names) {
        const size_t key = index.FindOrInsert(childName, known + created.size(), keyName);
        if (key == FoldedNameIndex::kNone) {
            created.push_back(std::make_unique<CatalogFolder>(childName, this));
            result.push_back(created.back().get());
        } else {
            result.push_back(key < known ? children[key].get() : created[key - known].get());
        }
    }
    if (created.empty())
        return result;

    const auto less = [](const std::unique_ptr<CatalogFolder>& a,
                         const std::unique_ptr<CatalogFolder>& b) {
        return NameLess(a->Name(), b->Name());
    };
    // As in FindOrCreateChild: children in name order stay so, with the new ones merged in; a
    // stored order that is not name order is replaced by it.
    const bool wasInOrder = std::is_sorted(children.begin(), children.end(), less);
    std::sort(created.begin(), created.end(), less);
    children.reserve(known + created.size());
    for (auto& child : created)
        children.push_back(std::move(child));
    if (wasInOrder) {
        std::inplace_merge(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(known),
                           children.end(), less);
    } else {
        std::sort(children.begin(), children.end(), less);
    }
    return result;
}

CatalogFolder* CatalogFolder::FindOrCreateFolder(std::string_view path) {
    // A path that begins with this folder's name is a full path: its first component then
    // runs from the start up to the first separator after that name.
    size_t searchFrom = 0;
    const std::string_view name = Name();
    if (path.size() >= name.size() && EqualsNoCase(path.substr(0, name.size()), name)) {
        searchFrom = name.size();
    }
    const size_t sep = path.find('\\', searchFrom);
    const std::string_view first = sep == std::string_view::npos ? path : path.substr(0, sep);
    CatalogFolder* target = EqualsNoCase(first, name) ? this : FindOrCreateChild(first);
    if (sep == std::string_view::npos)
        return target;

    std::string_view rest = path.substr(sep + 1);
    while (true) {
        const size_t next = rest.find('\\');
        if (next == std::string_view::npos)
            return target->FindOrCreateChild(rest);
        target = target->FindOrCreateChild(rest.substr(0, next));
        rest = rest.substr(next + 1);
    }
}

void CatalogFolder::InsertFile(CatalogFile file) {
    if (std::is_sorted(files.begin(), files.end(), FileNameLess)) {
        files.insert(std::upper_bound(files.begin(), files.end(), file, FileNameLess),
                     std::move(file));
    } else {
        files.push_back(std::move(file));
        SortFiles(files);
    }
}

bool CatalogFolder::EraseFile(const CatalogFile* file) {
    const auto it = std::find_if(files.begin(), files.end(),
                                 [file](const CatalogFile& f) { return &f == file; });
    if (it == files.end())
        return false;
    files.erase(it);
    // Erasing walks the files anyway, so the dead texts are looked at now.
    CheckTexts(nullptr);
    return true;
}

std::string CatalogFolder::GetFullPath() const {
    std::vector<const CatalogFolder*> chain;
    size_t size = 0;
    for (const CatalogFolder* f = this; f; f = f->parent) {
        chain.push_back(f);
        size += f->Name().size() + 1;
    }
    std::string result;
    result.reserve(size);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::string_view n = (*it)->Name();
        result += n;
        if (!n.empty() && n.back() != '\\')
            result += '\\';
    }
    return result;
}

std::string CatalogFolder::GetFullPath(const CatalogFolder* folder) {
    return folder ? folder->GetFullPath() : std::string("(null)");
}

void CatalogFolder::Flatten(std::vector<CatalogFolder*>& list) {
    // A depth comes from the file and may be anything; one so close to the largest value that
    // the levels below would pass it starts again from 0 (the root's 0 from construction).
    const std::size_t start = list.size();
    if (!NumberSubtree(list)) {
        list.resize(start);
        depth = 0;
        NumberSubtree(list);
    }
}

bool CatalogFolder::NumberSubtree(std::vector<CatalogFolder*>& list) {
    list.push_back(this);
    for (const auto& child : children) {
        if (depth == INT32_MAX)
            return false;
        child->depth = depth + 1;
        if (!child->NumberSubtree(list))
            return false;
    }
    return true;
}

std::unique_ptr<CatalogFolder> CatalogFolder::DetachChild(const CatalogFolder* child) {
    const auto it = std::find_if(children.begin(), children.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it == children.end())
        return nullptr;
    std::unique_ptr<CatalogFolder> owned = std::move(*it);
    children.erase(it);
    owned->parent = nullptr;
    return owned;
}

}  // namespace nemra
