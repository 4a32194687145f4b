/*
 * Fills flags and paths in stages: ParseCommandLine strips the switch prefix, ParseParam settles
 * "edit" and plain words, and ParseParamFlag takes the remaining switches. Results gather in the
 * object's fields, so a second parse adds to the first.
 */
#include "app/CommandLineInfo.h"

namespace nemra {

namespace {

// Consulted only for words beginning with "/": "/library=x" is not in the list and so counts as a
// plain word, while "-library=x" is a switch.
bool IsKnownSwitch(const QString& name) {
    for (const char* known : {"edit", "embedding", "automation"})
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

void CommandLineInfo::ParseCommandLine(const QStringList& words) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        const bool isLast = i + 1 == words.size();
        if (word.startsWith(QLatin1String("--")) && word.size() > 2)
            ParseParam(word.mid(2), true, isLast);
        else if (word.startsWith(QLatin1Char('-')))
            ParseParam(word.mid(1), true, isLast);
        else if (word.startsWith(QLatin1Char('/')) && IsKnownSwitch(word.mid(1)))
            ParseParam(word.mid(1), true, isLast);
        else
            ParseParam(word, false, isLast);
    }
}

void CommandLineInfo::ParseParam(const QString& param, bool isSwitch, bool) {
    if (isSwitch && param.compare(QLatin1String("edit"), Qt::CaseInsensitive) == 0) {
        editMode = true;
        return;
    }
    if (isSwitch) {
        ParseParamFlag(param);
        return;
    }
    // An empty word leaves the path empty, so the next plain word can still fill it.
    if (catalogPath.isEmpty())
        catalogPath = param;
}

// The prefix "library=" is 8 characters long: "library=/srv" yields "/srv", and a bare "library="
// keeps the earlier value.
void CommandLineInfo::ParseParamFlag(const QString& param) {
    if (param.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0) {
        runEmbedded = true;
    } else if (param.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0) {
        runAutomated = true;
    } else if (param.startsWith(QLatin1String("library="), Qt::CaseInsensitive)) {
        // The document makes it absolute, as it does a catalog's own directory.
        if (param.size() > 8)
            libraryDir = param.mid(8);
    }
}

}  // namespace nemra
