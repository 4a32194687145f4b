#pragma once

#include <QString>
#include <functional>

namespace nemra {

// "Показать в папке": the desktop's file manager opens the folder of a file (or of a folder)
// with the item selected, through org.freedesktop.FileManager1 on the session bus; where no
// file manager answers there, the folder is opened with the desktop's default handler.
class ShowInFolder {
public:
    using Shower = std::function<bool(const QString& nativePath)>;

    // False when neither way could be started.
    static bool Show(const QString& nativePath);

    // While set, nothing is started: the shower gets the path and gives the answer.
    static void SetShower(Shower shower);

private:
    static Shower& CurrentShower();
};

}  // namespace nemra
