#pragma once

#include <QString>
#include <functional>

namespace nemra {

// What became of a document handed to the desktop.
enum class ShellOpenResult {
    Opened,         // handed to the program the desktop associates with its type
    NotOnDisc,      // there is no such file
    NoApplication,  // the desktop has no program for the file's type
    NotStarted,     // the desktop's launcher could not be started
};

// The shell's "open" on a document: the program the desktop associates with its type.
class ShellOpen {
public:
    // What the desktop does with the file is not waited for; what can be known before, is
    // told: a missing file, a type without a program, a launcher that cannot start.
    using Opener = std::function<ShellOpenResult(const QString& nativePath)>;

    static ShellOpenResult Open(const QString& nativePath);

    // The message for the user when `result` is a failure: the path and the reason.
    static QString FailureMessage(const QString& nativePath, ShellOpenResult result);

    // While set, nothing is started: the opener gets the path of a file that exists, and its
    // answer stands for the desktop's.
    static void SetOpener(Opener opener);

private:
    static Opener& CurrentOpener();
};

}  // namespace nemra
