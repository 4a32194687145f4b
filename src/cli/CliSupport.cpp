/*
 * Turns failures of catalog loading and saving into printed messages plus a false result, so a
 * verb only has to return early. Loading has two halves, reading the file and naming the root, and
 * a failure passes between them as an exception_ptr. Finding a folder also takes two steps:
 * CatalogPathNames splits a typed path into code page 1251 names, then FindFolderByNames walks the
 * tree with them.
 */
#include "cli/CliSupport.h"

#include <algorithm>
#include <stdexcept>

#include "catalog/CatalogStorage.h"
#include "catalog/LibraryDirectory.h"
#include "cli/Printable1251.h"
#include "present/CatalogMessages.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra::cli {

void PrintMessage(const Message& message, std::ostream& out) {
    out << MessageText(message, PrintableText) << '\n';
    std::string_view details = message.details;
    while (!details.empty()) {
        // Without a further newline find returns npos, which min turns into the rest of the text.
        // "a\nb" prints two lines; a newline at the end adds no empty one.
        const std::size_t end = std::min(details.find('\n'), details.size());
        out << PrintableText(details.substr(0, end)) << '\n';
        details.remove_prefix(std::min(end + 1, details.size()));
    }
}

void PrintMessage(const Message& message, CliContext& context) {
    PrintMessage(message, context.err);
}

bool LoadCatalogOrReport(const std::string& path, Catalog& catalog, CliContext& context) {
    std::exception_ptr failure;
    try {
        LoadCatalog(path, catalog);
    } catch (const std::exception&) {
        // Keeps the exception alive past this handler, so that FinishCatalogLoad words it the same
        // way as one caught on another thread.
        failure = std::current_exception();
    }
    return FinishCatalogLoad(path, failure, catalog, context);
}

bool FinishCatalogLoad(const std::string& path, const std::exception_ptr& failure, Catalog& catalog,
                       CliContext& context) {
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            PrintMessage(FileFailureMessage(FileTask::Read, path, e), context);
            return false;
        }
    }
    NameRootAfterLibrary(catalog, path, context.libraryDir);
    return true;
}

bool SaveCatalogOrReport(Catalog& catalog, const std::string& path, CliContext& context) {
    try {
        SaveCatalog(catalog, path);
    } catch (const std::exception& e) {
        PrintMessage(FileFailureMessage(FileTask::Save, path, e), context);
        return false;
    }
    return true;
}

bool CatalogPathNames(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::size_t pos = 0;
    // Each round takes one name up to the next slash or the end: "/a//b" gives "a" and "b".
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > pos) {
            bool exact = false;
            names.push_back(Utf8ToCp1251(path.substr(pos, slash - pos), &exact));
            // On this return `names` is partly filled, with the inexact name last, so callers must
            // not use it.
            if (!exact)
                return false;
        }
        pos = slash + 1;
    }
    return true;
}

CatalogFolder* FindFolderByNames(CatalogFolder& root, const std::vector<std::string>& names,
                                 std::size_t count) {
    // `count` must not exceed names.size(). With 0 the loop does not run and the root itself is
    // the answer.
    CatalogFolder* folder = &root;
    for (std::size_t i = 0; i < count && folder; ++i) {
        CatalogFolder* next = nullptr;
        for (const auto& child : folder->children) {
            if (EqualsNoCase(child->Name(), names[i])) {
                next = child.get();
                break;
            }
        }
        folder = next;
    }
    return folder;
}

std::string Printable1251(std::string_view cp1251) {
    // Reserves the worst case, 8 bytes per input byte, because PutPrintable1251 copies whole table
    // entries; the resize then cuts the unused tail.
    std::string out(cp1251.size() * kPrintable1251Max, '\0');
    out.resize(static_cast<std::size_t>(PutPrintable1251(out.data(), cp1251) - out.data()));
    return out;
}

int UsageError(const CliCommand& command, CliContext& context) {
    context.err << PhraseText(Phrase::Usage) << " nemra-cli [--library БИБЛИОТЕКА] "
                << command.Name() << ' ' << command.Synopsis() << '\n';
    return kExitUsage;
}

}  // namespace nemra::cli
