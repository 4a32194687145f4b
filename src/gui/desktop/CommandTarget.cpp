#include "desktop/CommandTarget.h"

namespace nemra {

void CommandTarget::AddCommand(int id, Handler handler) {
    m_handlers[id] = std::move(handler);
}

void CommandTarget::AddEnablingRule(int id, Rule rule) {
    m_rules[id] = std::move(rule);
}

bool CommandTarget::HasCommand(int id) const {
    return m_handlers.find(id) != m_handlers.end();
}

bool CommandTarget::RunCommand(int id) {
    auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return false;
    // A copy: the handler may replace itself or the target's table while it runs.
    Handler handler = it->second;
    handler();
    return true;
}

std::optional<bool> CommandTarget::CommandEnabled(int id) const {
    auto it = m_rules.find(id);
    if (it == m_rules.end())
        return std::nullopt;
    return it->second();
}

}  // namespace nemra
