// Any bytes as a catalog file, then a few edits as the program makes them, then a save: the
// file is either refused without touching the catalog, or accepted as a well-linked tree; and
// whatever the edits made of it, the save either refuses a catalog the format cannot hold or
// writes a file that opens again as the same catalog.
//
// The edits include changes of the texts' storage (setting texts from views of the folder's own,
// new files filled before they go in, erasing, sorting, bursts that make the store compact),
// each checked against a copy of what the folder should hold afterwards.
//
// Input: the first byte's low three bits give the number of edits, each two bytes (operation,
// argument) that follow it; the rest is the catalog file. The file is also read in pieces of
// 1 to 32 bytes (the first byte's high bits), as a file is read, with the same outcome.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "FuzzCheck.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/CategoryImport.h"
#include "text/CaseFolding.h"

namespace {

using nemra::Catalog;
using nemra::CatalogFolder;
using nemra::FuzzCheck;

std::string Image(const Catalog& c) {
    nemra::CatalogBuffer b;
    nemra::WriteCatalog(c, b);
    return b.data;
}

void CheckLinked(const Catalog& catalog) {
    FuzzCheck(!catalog.folders.empty() && catalog.folders[0] == &catalog);
    for (std::size_t i = 1; i < catalog.folders.size(); ++i) {
        const CatalogFolder* f = catalog.folders[i];
        FuzzCheck(f->parent != nullptr &&
                  std::int64_t{f->depth} == std::int64_t{f->parent->depth} + 1);
        FuzzCheck(std::count_if(f->parent->children.begin(), f->parent->children.end(),
                                [f](const auto& c) { return c.get() == f; }) == 1);
    }
}

// What the file format cannot hold, found without the writer's help.
bool ExceedsLimits(const Catalog& catalog) {
    constexpr std::size_t limit = nemra::kCatalogFieldLimit;
    const auto tooLong = [](const nemra::CatalogEntry& e) {
        return e.Name().size() > limit || e.Description().size() > limit ||
               e.Complexes().size() > limit;
    };
    if (catalog.folders.size() > limit || catalog.categories.size() > limit)
        return true;
    for (const nemra::Category& c : catalog.categories) {
        if (c.text.size() > limit)
            return true;
    }
    for (const CatalogFolder* f : catalog.folders) {
        if (tooLong(*f) || f->files.size() > limit ||
            std::int64_t{f->depth} - catalog.depth > nemra::kMaxFolderDepth) {
            return true;
        }
        for (const nemra::CatalogFile& file : f->files) {
            if (tooLong(file))
                return true;
        }
    }
    return false;
}

// The deepest folder, the first of them in pre-order.
CatalogFolder* Deepest(Catalog& catalog) {
    CatalogFolder* deepest = &catalog;
    for (CatalogFolder* f : catalog.folders) {
        if (f->depth > deepest->depth)
            deepest = f;
    }
    return deepest;
}

// Describes `e`, which is `holder` or one of its files.
void Describe(CatalogFolder& holder, nemra::CatalogEntry& e, std::uint8_t arg) {
    // 255 passes the format's limit; everything else fits.
    holder.SetDescription(e, std::string(arg == 255 ? nemra::kCatalogFieldLimit + 1 : arg, 'd'));
    std::vector<nemra::ComplexId> complexes = e.Complexes().ToVector();
    complexes.push_back(static_cast<nemra::ComplexId>(arg - 128));
    holder.SetComplexes(e, complexes);
    e.SetMissing((arg & 1) != 0);
}

// What a folder holds, copied out: its own texts and flags, then each file's, in order.
struct Held {
    std::string name;
    std::string description;
    std::vector<nemra::ComplexId> complexes;
    std::uint16_t flags;
    auto Tie() const { return std::tie(name, description, complexes, flags); }
    bool operator==(const Held& o) const { return Tie() == o.Tie(); }
    bool operator<(const Held& o) const { return Tie() < o.Tie(); }
};

Held Copy(const nemra::CatalogEntry& e) {
    return {std::string(e.Name()), std::string(e.Description()), e.Complexes().ToVector(), e.flags};
}

std::vector<Held> Snapshot(const CatalogFolder& folder) {
    std::vector<Held> held{Copy(folder)};
    for (const nemra::CatalogFile& file : folder.files)
        held.push_back(Copy(file));
    return held;
}

// An edit of the texts of `folder` and its files; what the folder holds afterwards must be
// what the same edit makes of a plain copy.
void EditTexts(CatalogFolder& folder, std::uint8_t op, std::uint8_t arg) {
    std::vector<Held> expected = Snapshot(folder);
    const std::size_t n = folder.files.size();
    // The entry numbered k: the folder for 0, else a file.
    const auto entry = [&](std::size_t k) -> nemra::CatalogEntry& {
        return k == 0 ? static_cast<nemra::CatalogEntry&>(folder) : folder.files[k - 1];
    };
    const std::size_t target = arg % (n + 1);
    const std::size_t source = (arg / 7u) % (n + 1);
    switch (op % 4) {
        case 0: {  // texts set from views of the folder's own texts, the entry's own included
            const std::string_view from = entry(source).Description();
            const std::size_t cut = std::min<std::size_t>(arg % 5, from.size());
            expected[target].name = std::string(from.substr(cut));
            folder.SetName(entry(target), from.substr(cut));
            const nemra::ComplexView ids = entry(source).Complexes();
            expected[target].complexes = ids.ToVector();
            folder.SetComplexes(entry(target), ids);
            expected[target].description = expected[source].name;
            folder.SetDescription(entry(target), entry(source).Name());
            break;
        }
        case 1: {  // a burst of settings that leaves most of the store dead
            for (int k = 0; k < 64; ++k) {
                const std::size_t at = (target + std::size_t(k) * 3) % (n + 1);
                expected[at].description.assign(std::size_t{arg} + std::size_t(k) * 5,
                                                static_cast<char>('a' + k % 26));
                folder.SetDescription(entry(at), expected[at].description);
            }
            break;
        }
        case 2: {  // a new file, filled before it goes in, as the description dialog does
            nemra::CatalogFile fresh;
            const std::string name = "new" + std::to_string(arg);
            folder.SetName(fresh, name);
            folder.SetDescription(fresh, std::string(std::size_t{arg} * 8, 'n'));
            folder.SetComplexes(fresh, std::vector<nemra::ComplexId>(arg % 4, arg));
            folder.SetDescription(fresh, fresh.Description().substr(arg % 3));
            expected.push_back(Copy(fresh));
            folder.InsertFile(fresh);
            // Where it went, and whether the others were sorted, is the order's business: the
            // files are compared as a set.
            std::vector<Held> got = Snapshot(folder);
            std::sort(got.begin() + 1, got.end());
            std::sort(expected.begin() + 1, expected.end());
            FuzzCheck(got == expected);
            return;
        }
        default:
            if (n == 0)
                return;
            FuzzCheck(folder.EraseFile(&folder.files[target % n]));
            expected.erase(expected.begin() + 1 + static_cast<std::ptrdiff_t>(target % n));
            break;
    }
    FuzzCheck(Snapshot(folder) == expected);
}

// One edit the program can make: the description dialog, inserting a file, deleting a folder,
// reading a directory below the deepest folder, the category import, naming the root after the
// library directory; an operation from 128 up is an edit of the texts (EditTexts). Edits of the
// tree's shape rebuild the folder list, as the document does.
void Edit(Catalog& catalog, std::uint8_t op, std::uint8_t arg, const std::string& bytes) {
    const std::size_t n = catalog.folders.size();
    CatalogFolder* chosen = catalog.folders[arg % n];
    if (op >= 128) {
        EditTexts(*chosen, op, arg);
        return;
    }
    switch (op % 8) {
        case 0:
            Describe(*chosen, *chosen, arg);
            break;
        case 1:
            if (!chosen->files.empty())
                Describe(*chosen, chosen->files[arg % chosen->files.size()], arg);
            break;
        case 2: {
            const std::vector<Held> before = Snapshot(*chosen);
            chosen->AddFile("f" + std::to_string(arg));
            FuzzCheck(chosen->files.back().Name() == "f" + std::to_string(arg));
            nemra::SortFiles(chosen->files);
            // Sorting moves records, never what they hold.
            std::vector<Held> after = Snapshot(*chosen);
            FuzzCheck(after.size() == before.size() + 1);
            for (const Held& h : before)
                FuzzCheck(std::find(after.begin(), after.end(), h) != after.end());
            break;
        }
        case 3:
            catalog.DeleteFolder(chosen);  // refused for the root
            break;
        case 4:
            Deepest(catalog)->FindOrCreateFolder("n" + std::to_string(arg));
            catalog.RebuildFolders();
            break;
        case 5: {
            std::string chain = "d";
            for (int i = 0; i < arg; ++i)
                chain += "\\d";
            Deepest(catalog)->FindOrCreateFolder(chain);
            catalog.RebuildFolders();
            break;
        }
        case 6: {
            nemra::CategoryImport import =
                nemra::ReadCategoryFile(std::string_view(bytes).substr(arg % (bytes.size() + 1)));
            if (import.accepted)
                catalog.categories = std::move(import.table);
            break;
        }
        default:
            catalog.SetName("/lib/" + std::string(std::size_t{arg} * 16, 'x'));
            break;
    }
}

// The outcome of reading `image` handed out in pieces of `piece` bytes, said to be about
// `expected` bytes long (which it need not be): the image the catalog writes back, or empty
// when the reader refused it.
std::string ReadInPieces(const std::string& image, std::size_t piece, std::size_t expected) {
    std::size_t at = 0;
    nemra::CatalogBuffer in(
        [&](char* out, std::size_t size) {
            const std::size_t n = std::min({size, piece, image.size() - at});
            image.copy(out, n, at);
            at += n;
            return n;
        },
        expected);
    Catalog catalog;
    try {
        nemra::ReadCatalog(catalog, in, "pieces.nm");
    } catch (const nemra::CatalogFormatError&) {
        return std::string();
    }
    return Image(catalog);
}

// Index of each folder's parent in `folders`: the shape of the tree.
std::vector<std::size_t> Shape(const Catalog& catalog) {
    std::map<const CatalogFolder*, std::size_t> index;
    std::vector<std::size_t> parents;
    for (std::size_t i = 0; i < catalog.folders.size(); ++i) {
        index[catalog.folders[i]] = i;
        parents.push_back(i == 0 ? 0 : index.at(catalog.folders[i]->parent));
    }
    return parents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t edits = data[0] & 7u;
    if (size < 1 + 2 * edits)
        return 0;
    const std::uint8_t* steps = data + 1;
    const std::string input(reinterpret_cast<const char*>(data) + 1 + 2 * edits,
                            size - 1 - 2 * edits);

    Catalog catalog;
    catalog.SetName("before");
    catalog.FindOrCreateFolder("kept");
    catalog.RebuildFolders();
    if (input.empty()) {
        // How an empty file opens: the root alone, listed.
        Catalog empty;
        empty.folders.push_back(&empty);
        catalog.Swap(empty);
    } else {
        // A wrong size makes the reader move a record begun in one block into the next; one
        // of a few megabytes makes it read on a thread of its own, ahead of the parse.
        std::size_t expected = size > 1 ? data[1] * size / 256 : 0;
        if (size > 1 && data[1] >= 240)
            expected = (std::size_t{4} << 20) + data[1] * size;
        const std::string pieces = ReadInPieces(input, 1 + (data[0] >> 3), expected);
        try {
            nemra::ReadCatalog(catalog, input, "fuzz.nm");
        } catch (const nemra::CatalogFormatError& e) {
            FuzzCheck(e.Cause() == nemra::CatalogFormatError::badIndex);
            FuzzCheck(catalog.Name() == "before" && catalog.folders.size() == 2 &&
                      catalog.children.size() == 1 && catalog.children[0]->Name() == "kept");
            FuzzCheck(pieces.empty());
            return 0;
        }
        FuzzCheck(pieces == Image(catalog));
    }
    CheckLinked(catalog);

    bool sorted = true;
    for (const CatalogFolder* f : catalog.folders) {
        sorted = sorted &&
                 std::is_sorted(f->files.begin(), f->files.end(), [](const auto& a, const auto& b) {
                     return nemra::NameLess(a.Name(), b.Name());
                 });
    }
    for (std::size_t i = 0; i < edits; ++i)
        Edit(catalog, steps[2 * i], steps[2 * i + 1], input);
    CheckLinked(catalog);

    std::string written;
    try {
        written = Image(catalog);
    } catch (const nemra::CatalogLimitError&) {
        FuzzCheck(ExceedsLimits(catalog));
        return 0;
    }
    FuzzCheck(!ExceedsLimits(catalog));
    // Files are written in name order and negative counts as 0, so an image already in name
    // order comes back at its size (byte for byte when no count was negative); any image
    // written once is stable.
    if (sorted && edits == 0 && !input.empty())
        FuzzCheck(written.size() == input.size());
    Catalog again;
    try {
        nemra::ReadCatalog(again, written, "again.nm");
    } catch (const nemra::CatalogFormatError&) {
        FuzzCheck(false);  // a save wrote a file that does not open
    }
    FuzzCheck(Shape(again) == Shape(catalog));
    FuzzCheck(Image(again) == written);
    return 0;
}
