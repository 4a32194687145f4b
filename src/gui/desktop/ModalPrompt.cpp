/*
 * Keeps one program-wide callback and runs it from AboutToAsk, which does nothing while none is
 * set.
 */
#include "desktop/ModalPrompt.h"

namespace nemra {

ModalPrompt::Watcher& ModalPrompt::CurrentWatcher() {
    static Watcher watcher;
    return watcher;
}

void ModalPrompt::SetWatcher(Watcher watcher) {
    CurrentWatcher() = std::move(watcher);
}

void ModalPrompt::AboutToAsk() {
    if (CurrentWatcher())
        CurrentWatcher()();
}

}  // namespace nemra
