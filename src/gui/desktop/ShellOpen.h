#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "present/DocumentMessages.h"

namespace nemra {

// The shell's "open" on a document: the program the desktop associates with its type.
class ShellOpen {
public:
    // What the desktop does with the file is not waited for; what can be known before, is
    // told: a missing file, a type without a program, a launcher that cannot start.
    using Opener = std::function<std::optional<DocumentProblem>(const QString& nativePath)>;

    // Nothing when the document was handed to the desktop, else why not.
    static std::optional<DocumentProblem> Open(const QString& nativePath);

    // While set, nothing is started: the opener gets the path of a file that exists, and its
    // answer stands for the desktop's.
    static void SetOpener(Opener opener);

private:
    static Opener& CurrentOpener();
};

}  // namespace nemra
