/*
 * Joins the searchable part of an entry's name and its description into one string, reserved at
 * its exact length.
 */
#include "list/MatchText.h"

namespace nemra {

std::string MatchText(const CatalogEntry& entry) {
    const std::string_view name = MatchName(entry);
    std::string text;
    text.reserve(name.size() + 1 + entry.Description().size());
    text.append(name);
    text.push_back(' ');
    text.append(entry.Description());
    return text;
}

}  // namespace nemra
