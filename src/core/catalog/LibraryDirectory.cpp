/*
 * Works out the library directory, from the option if given and otherwise from the catalog file's
 * own directory, and names the catalog's root after it. Paths are cleaned as text, without looking
 * at the disk.
 */
#include "catalog/LibraryDirectory.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "text/Encoding.h"

namespace nemra {
namespace {

std::string AbsoluteClean(const std::string& path, const std::string& workingDirectory) {
    std::filesystem::path p(path);
    if (p.is_relative())
        p = std::filesystem::path(workingDirectory.empty() ? "/" : workingDirectory) / p;
    std::string clean = p.lexically_normal().generic_string();
    // Normalising can leave a slash at the end: "/lib/x/.." becomes "/lib/", and then "/lib" here.
    // A lone "/" is kept.
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

}  // namespace

std::string LibraryDirectory(const std::string& catalogPath, const std::string& libraryOption,
                             const std::string& workingDirectory) {
    if (!libraryOption.empty())
        return AbsoluteClean(libraryOption, workingDirectory);
    const std::string catalog = AbsoluteClean(catalogPath, workingDirectory);
    const std::size_t slash = catalog.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return catalog.substr(0, slash);
}

std::string NameRootAfterLibrary(Catalog& catalog, const std::string& catalogPath,
                                 const std::string& libraryOption) {
    std::string library = LibraryDirectory(catalogPath, libraryOption, WorkingDirectory());
    // Only the stored name is converted to code page 1251; the caller gets the path unconverted.
    catalog.name = Utf8ToCp1251(library);
    return library;
}

std::string WorkingDirectory() {
    char buf[PATH_MAX];
    const char* cwd = ::getcwd(buf, sizeof buf);
    return cwd ? std::string(cwd) : std::string("/");
}

}  // namespace nemra
