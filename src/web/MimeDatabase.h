#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace nemra::web {

// The MIME type of a document by its name, from the shared MIME database that the desktop
// reads too: the "globs2" files of shared-mime-info under the XDG data directories. Only names
// are looked at; what the desktop would also learn from a file's first bytes is left out, since
// a name that matches nothing is sent as "application/octet-stream" and a browser offers to
// save it, which is what a reader can do with it anyway.
class MimeDatabase {
public:
    // The databases of $XDG_DATA_HOME (else ~/.local/share), then of each directory of
    // $XDG_DATA_DIRS (else /usr/local/share and /usr/share), the first the most important. A
    // directory without the file is passed over.
    static MimeDatabase FromSystem();

    // Adds the lines of one globs2 file ("weight:type:pattern[:flags]"); files added earlier
    // take precedence over later ones, as the directories do. Lines that do not parse are
    // passed over.
    void AddGlobs(std::string_view globs2);

    // The type of a file named `fileName` (UTF-8): the pattern of the highest weight that
    // matches, of equal weights the longest, of equal lengths the one added first.
    // "application/octet-stream" when nothing matches.
    std::string TypeOf(std::string_view fileName) const;

private:
    struct Glob {
        int weight = 50;
        std::string type;
        std::string pattern;  // lower-cased unless caseSensitive
        bool caseSensitive = false;
        bool suffix = false;  // "*" and a literal tail: matched by its end alone
        bool literal = false;
    };
    std::vector<Glob> m_globs;
    // Types whose globs a more important file cleared with "__NOGLOBS__".
    std::unordered_set<std::string> m_cleared;
};

// Whether a browser would run script in a document of this type if it showed it from the
// page's own address: such documents are only ever offered for saving.
bool IsActiveContentType(std::string_view type);

}  // namespace nemra::web
