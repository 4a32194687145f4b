#pragma once

#include <functional>
#include <optional>
#include <unordered_map>

namespace nemra {

// Something a command can be routed to: the views, the document, the frame and the
// application. A command runs at the first target along the route that has a handler for it;
// its enabling is decided by the first target with a rule for it, or else by whether any
// target handles it at all.
class CommandTarget {
public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;

    virtual ~CommandTarget() = default;

    void AddCommand(int id, Handler handler);
    void AddEnablingRule(int id, Rule rule);

    bool HasCommand(int id) const;
    // Runs the handler; false when this target has none.
    bool RunCommand(int id);
    // The target's enabling rule for the command, if it has one.
    std::optional<bool> CommandEnabled(int id) const;

private:
    std::unordered_map<int, Handler> m_handlers;
    std::unordered_map<int, Rule> m_rules;
};

}  // namespace nemra
