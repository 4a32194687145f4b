/*
 * Builds the text of an entry: its name without the last four characters, a blank, then the
 * description.
 */
#include "list/MatchText.h"

namespace nemra {

std::string_view MatchName(const CatalogEntry& entry) {
    const std::string_view name = entry.name;
    // Cuts by length alone: "act1.doc" gives "act1", "abcd" gives an empty name.
    return name.size() < 4 ? name : name.substr(0, name.size() - 4);
}

std::string MatchText(const CatalogEntry& entry) {
    const std::string_view name = MatchName(entry);
    std::string text;
    text.reserve(name.size() + 1 + entry.description.size());
    text.append(name);
    text.push_back(' ');
    text.append(entry.description);
    return text;
}

}  // namespace nemra
