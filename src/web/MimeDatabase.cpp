/*
 * Finds a MIME type from a file name by the glob patterns of the system's data directories.
 * FromSystem lists the directories from most to least important and feeds each one's file to
 * AddGlobs, which appends to m_globs in that order. TypeOf then scans the whole list, and the
 * order decides between otherwise equal matches, so files have to be added most important first.
 * IsActiveContentType uses none of this state and judges a type by its text alone.
 */
#include "web/MimeDatabase.h"

#include <fnmatch.h>

#include <cstdlib>
#include <unordered_set>

#include "catalog/FileError.h"
#include "catalog/FileIo.h"

namespace nemra::web {
namespace {

// Only A to Z change, whatever the locale; the bytes of multi-byte UTF-8 characters stay as they
// are.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool HasWildcard(std::string_view pattern) {
    return pattern.find_first_of("*?[") != std::string_view::npos;
}

// Empty fields are kept: "a::b" gives "a", "" and "b", and an empty text gives one empty field.
std::vector<std::string> SplitColons(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = line.find(':', start);
        fields.emplace_back(
            line.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos)
            return fields;
        start = colon + 1;
    }
}

// A data directory's globs2, empty when it has none that can be read.
std::string ReadGlobs(const std::string& path) {
    try {
        return ReadFileBytes(path, std::size_t{64} << 20);
    } catch (const FileError&) {
        return {};
    }
}

}  // namespace

MimeDatabase MimeDatabase::FromSystem() {
    std::vector<std::string> dirs;
    const char* home = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, and HOME is used instead.
    if (home && *home && home[0] == '/') {
        dirs.emplace_back(home);
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dirs.push_back(std::string(h) + "/.local/share");
    }
    const char* list = std::getenv("XDG_DATA_DIRS");
    const std::string dataDirs = list && *list ? list : "/usr/local/share:/usr/share";
    for (const std::string& dir : SplitColons(dataDirs)) {
        // Relative entries are invalid and ignored, as the base directory rules say.
        if (!dir.empty() && dir.front() == '/')
            dirs.push_back(dir);
    }
    MimeDatabase database;
    std::unordered_set<std::string> seen;
    for (const std::string& dir : dirs) {
        // A directory listed twice is read once, at its first and more important place.
        if (!seen.insert(dir).second)
            continue;
        database.AddGlobs(ReadGlobs(dir + "/mime/globs2"));
    }
    return database;
}

void MimeDatabase::AddGlobs(std::string_view globs2) {
    // A "__NOGLOBS__" line clears the type's globs of the files after this one, not its own.
    std::unordered_set<std::string> clearedHere;
    std::size_t start = 0;
    while (start < globs2.size()) {
        std::size_t end = globs2.find('\n', start);
        if (end == std::string_view::npos)
            end = globs2.size();
        const std::string_view line = globs2.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> fields = SplitColons(line);
        // The pattern must not be empty: front() and substr(1) below need a first character.
        if (fields.size() < 3 || fields[1].empty() || fields[2].empty())
            continue;
        if (m_cleared.count(fields[1]))
            continue;
        if (fields[2] == "__NOGLOBS__") {
            clearedHere.insert(fields[1]);
            continue;
        }
        Glob glob;
        char* endOfNumber = nullptr;
        // The whole field has to be a number from 0 to 100, so "", "50x" and "101" all drop the
        // line.
        const long weight = std::strtol(fields[0].c_str(), &endOfNumber, 10);
        if (endOfNumber == fields[0].c_str() || *endOfNumber != '\0' || weight < 0 || weight > 100)
            continue;
        glob.weight = static_cast<int>(weight);
        glob.type = fields[1];
        for (std::size_t i = 3; i < fields.size(); ++i) {
            // Flags are separated by commas; "cs" is the only one defined.
            std::string_view flags = fields[i];
            // The bound includes flags.size(), so an empty field takes one harmless pass. For
            // "cs,x" the passes start at 0 and 3, and f = 5 ends the loop.
            for (std::size_t f = 0; f <= flags.size();) {
                const std::size_t comma = std::min(flags.find(',', f), flags.size());
                if (flags.substr(f, comma - f) == "cs")
                    glob.caseSensitive = true;
                f = comma + 1;
            }
        }
        glob.pattern = glob.caseSensitive ? fields[2] : LowerAscii(fields[2]);
        // The tail is a view into glob.pattern, so it must be used before the move below.
        // "makefile" becomes literal, "*.tar.gz" a suffix, and "*.[ch]" neither, which leaves it
        // to fnmatch.
        const std::string_view tail = std::string_view(glob.pattern).substr(1);
        glob.literal = !HasWildcard(glob.pattern);
        glob.suffix = glob.pattern.front() == '*' && !HasWildcard(tail);
        m_globs.push_back(std::move(glob));
    }
    m_cleared.insert(clearedHere.begin(), clearedHere.end());
}

std::string MimeDatabase::TypeOf(std::string_view fileName) const {
    const std::string name(fileName);
    const std::string lowered = LowerAscii(fileName);
    const Glob* best = nullptr;
    for (const Glob& glob : m_globs) {
        const std::string& subject = glob.caseSensitive ? name : lowered;
        bool matches = false;
        if (glob.literal) {
            matches = subject == glob.pattern;
        } else if (glob.suffix) {
            // For "*.gz" the tail is 3 characters, and "a.tar.gz" is compared from position 5. The
            // size test comes first because the unsigned subtraction would wrap for a shorter
            // name.
            const std::size_t tail = glob.pattern.size() - 1;
            matches = subject.size() >= tail &&
                      subject.compare(subject.size() - tail, tail, glob.pattern, 1, tail) == 0;
        } else {
            // With FNM_NOESCAPE a backslash in a pattern stands for itself.
            matches = ::fnmatch(glob.pattern.c_str(), subject.c_str(), FNM_NOESCAPE) == 0;
        }
        if (!matches)
            continue;
        // For "a.tar.gz", "*.tar.gz" beats "*.gz" at equal weight by 8 characters to 4. The strict
        // comparisons leave a full tie with the earlier glob.
        if (!best || glob.weight > best->weight ||
            (glob.weight == best->weight && glob.pattern.size() > best->pattern.size()))
            best = &glob;
    }
    return best ? best->type : "application/octet-stream";
}

bool IsActiveContentType(std::string_view type) {
    // Compared exactly, so the type has to come bare and in lower case. The plain XML types are
    // listed because the "+xml" test below does not catch them.
    static const char* const kActive[] = {
        "text/html",
        "application/xhtml+xml",
        "image/svg+xml",
        "text/xml",
        "application/xml",
        "application/javascript",
        "text/javascript",
        "application/xslt+xml",
        "text/xsl",
        "application/x-shockwave-flash",
        "application/vnd.mozilla.xul+xml",
        "multipart/x-mixed-replace",
        "text/vtt",
    };
    for (const char* active : kActive) {
        if (type == active)
            return true;
    }
    // Any other XML may carry an XSLT instruction or XHTML in its own namespace.
    return type.size() > 4 && type.substr(type.size() - 4) == "+xml";
}

}  // namespace nemra::web
