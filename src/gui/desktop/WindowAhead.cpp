/*
 * Stores a single program-wide callback and runs it from Coming, which does nothing while none is
 * set.
 */
#include "desktop/WindowAhead.h"

namespace nemra {

WindowAhead::Watcher& WindowAhead::CurrentWatcher() {
    static Watcher watcher;
    return watcher;
}

void WindowAhead::SetWatcher(Watcher watcher) {
    CurrentWatcher() = std::move(watcher);
}

void WindowAhead::Coming() {
    if (CurrentWatcher())
        CurrentWatcher()();
}

}  // namespace nemra
