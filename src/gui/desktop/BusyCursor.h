#pragma once

namespace nemra {

// The wait cursor over the program's windows for as long as it lives: for work that keeps the
// window from answering (reading, saving, searching a large catalog). End it before a message
// box opens, so the box is not shown under a busy cursor.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace nemra
