#pragma once

#include <initializer_list>
#include <vector>

#include "desktop/CommandTarget.h"

namespace nemra {

// One route of a command: the targets in the order they are offered the command (null ones
// are left out). A command nobody on the route handles is disabled.
class CommandRoute {
public:
    explicit CommandRoute(std::initializer_list<CommandTarget*> targets);

    bool IsEnabled(int id) const;
    // Runs the command at the first target that handles it, when it is enabled; false when it
    // was disabled or nobody handles it.
    bool Execute(int id) const;

private:
    std::vector<CommandTarget*> m_targets;
};

}  // namespace nemra
