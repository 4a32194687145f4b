#pragma once

#include <QString>
#include <functional>

namespace nemra {

// The shell's "open" on a document: the program the desktop associates with its type.
class ShellOpen {
public:
    using Opener = std::function<void(const QString& nativePath)>;

    // The result is not looked at: a type without a program, or a missing file, says nothing.
    static void Open(const QString& nativePath);

    // While set, nothing is started: the opener gets the path instead.
    static void SetOpener(Opener opener);

private:
    static Opener& CurrentOpener();
};

}  // namespace nemra
