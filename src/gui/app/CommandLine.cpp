/*
 * Sorts the words in a single pass: switches lose their prefix before they are matched, and the
 * first non-empty plain word becomes the catalog path.
 */
#include "app/CommandLine.h"

namespace nemra {

namespace {

bool IsEdit(const QString& name) {
    return name.compare(QLatin1String("edit"), Qt::CaseInsensitive) == 0;
}

}  // namespace

CommandLine CommandLine::Parse(const QStringList& words) {
    CommandLine line;
    for (const QString& word : words) {
        QString name;
        // A bare "--" fails the size test and falls to the next branch as "-", which matches no
        // switch.
        if (word.startsWith(QLatin1String("--")) && word.size() > 2)
            name = word.mid(2);
        else if (word.startsWith(QLatin1Char('-')))
            name = word.mid(1);
        else if (word.startsWith(QLatin1Char('/')) && IsEdit(word.mid(1)))
            name = word.mid(1);
        else if (line.catalogPath.isEmpty()) {
            line.catalogPath = word;
            continue;
        } else {
            continue;
        }
        // "edit" and "library=" match in any letter case, the others only in lower case; a later
        // non-empty "library=" replaces an earlier one.
        if (IsEdit(name)) {
            line.editMode = true;
        } else if (name == QLatin1String("help") || name == QLatin1String("h")) {
            line.help = true;
        } else if (name == QLatin1String("version")) {
            line.version = true;
        } else if (name.startsWith(QLatin1String("library="), Qt::CaseInsensitive)) {
            // The document makes it absolute, as it does a catalog's own directory.
            if (name.size() > 8)
                line.libraryDir = name.mid(8);
        }
    }
    return line;
}

}  // namespace nemra
