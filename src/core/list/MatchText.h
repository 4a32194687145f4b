#pragma once

#include <string>
#include <string_view>

#include "catalog/CatalogEntry.h"

namespace nemra {

// The part of an entry's name that a search looks at: the name without its last four
// characters (the dot and a three-letter extension), the whole name when it is shorter than
// four characters. NORMA2.RAR gives NORMA2; a name of exactly four characters gives "".
inline std::string_view MatchName(const CatalogEntry& entry) {
    const std::string_view name = entry.Name();
    return name.size() < 4 ? name : name.substr(0, name.size() - 4);
}

// The text a query is matched against, before lower-casing: MatchName, one blank, then the
// description. Folders and files are treated alike.
std::string MatchText(const CatalogEntry& entry);

}  // namespace nemra
