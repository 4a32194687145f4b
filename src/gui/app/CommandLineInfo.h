#pragma once

#include <QString>
#include <QStringList>

namespace nemra {

// The program's command line.
//
// A word beginning with "-" is a switch ("--" works as well). A word beginning with "/" is a
// switch only when the rest names a known switch ("edit", "Embedding", "Automation", any
// case); any other such word, "/home/me/lib.nm" included, is a file name. The first plain
// word is the catalog to open; further plain words and unknown switches are ignored.
class CommandLineInfo {
public:
    bool editMode = false;
    bool runEmbedded = false;
    bool runAutomated = false;
    QString catalogPath;
    // "-library=DIR" as given: the library directory the root folder is named after; empty:
    // none given.
    QString libraryDir;

    // The words after the program's name.
    void ParseCommandLine(const QStringList& words);

    // One word, its leading "/" or "-" removed when `isSwitch`.
    void ParseParam(const QString& param, bool isSwitch, bool isLast);

private:
    void ParseParamFlag(const QString& param);
};

}  // namespace nemra
