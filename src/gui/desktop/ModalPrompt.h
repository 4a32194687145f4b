#pragma once

#include <functional>

namespace nemra {

// The moment before the program asks something in a modal dialog (a message box, a file
// dialog), whether the dialog is shown or a test answers it: what must not stand over the
// dialog (the always-on-top splash screen) gives way here.
class ModalPrompt {
public:
    using Watcher = std::function<void()>;

    // Called by the dialogs just before they ask.
    static void AboutToAsk();
    // While set, the watcher hears of every prompt.
    static void SetWatcher(Watcher watcher);

private:
    static Watcher& CurrentWatcher();
};

}  // namespace nemra
