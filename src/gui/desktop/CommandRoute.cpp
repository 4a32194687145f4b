/*
 * Walks an ordered list of targets to decide whether a command is enabled and to run it.
 */
#include "desktop/CommandRoute.h"

namespace nemra {

CommandRoute::CommandRoute(std::initializer_list<CommandTarget*> targets) {
    for (CommandTarget* target : targets)
        if (target)
            m_targets.push_back(target);
}

bool CommandRoute::IsEnabled(int id) const {
    bool handled = false;
    for (CommandTarget* target : m_targets) {
        // The first rule found decides, even when an earlier target without a rule has the
        // handler.
        if (auto rule = target->CommandEnabled(id))
            return *rule;
        handled = handled || target->HasCommand(id);
    }
    return handled;
}

bool CommandRoute::Execute(int id) const {
    if (!IsEnabled(id))
        return false;
    for (CommandTarget* target : m_targets)
        if (target->RunCommand(id))
            return true;
    // Reached when a rule enabled the command but no target has a handler.
    return false;
}

}  // namespace nemra
