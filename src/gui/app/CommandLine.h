#pragma once

#include <QString>
#include <QStringList>

namespace nemra {

// The program's command line.
//
// A word beginning with "-" is a switch ("--" works as well). A word beginning with "/" is a
// switch only when the rest names a known switch ("edit", any case); any other such word,
// "/home/me/lib.nm" included, is a file name. The first plain word is the catalog to open;
// further plain words and unknown switches are ignored.
struct CommandLine {
    bool editMode = false;  // "edit"
    bool help = false;      // "help" or "h": print the usage and end
    bool version = false;   // "version": print the version and end
    QString catalogPath;
    // "library=DIR" as given: the library directory the root folder is named after; empty:
    // none given.
    QString libraryDir;

    // The words after the program's name.
    static CommandLine Parse(const QStringList& words);
};

}  // namespace nemra
