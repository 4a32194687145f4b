#pragma once

#include <functional>

namespace nemra {

// The moment before a window comes up that the user must see in front of this program's: a
// modal dialog of its own (a message box, a file dialog), whether it is shown or a test answers
// it, or another program's window that it starts (a document's viewer, the file manager, the
// browser with the manual). What must not stand over such a window, the always-on-top splash
// screen, gives way here.
class WindowAhead {
public:
    using Watcher = std::function<void()>;

    // Called just before such a window is asked for.
    static void Coming();
    // While set, the watcher hears of every such window.
    static void SetWatcher(Watcher watcher);

private:
    static Watcher& CurrentWatcher();
};

}  // namespace nemra
