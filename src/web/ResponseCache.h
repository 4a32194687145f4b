#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace nemra::web {

// The answers to the searches asked lately, by the request that asked them, kept while they
// fit into a budget of bytes; the one used longest ago goes first. A catalog never changes
// while it is served (a new one comes with a cache of its own), so an answer kept is always
// the answer. Safe to use from several threads.
class ResponseCache {
public:
    explicit ResponseCache(std::size_t budgetBytes) : m_budget(budgetBytes) {}

    std::shared_ptr<const std::string> Find(const std::string& key);
    // Keeps `body` under `key` when it fits into the budget at all.
    void Store(const std::string& key, std::shared_ptr<const std::string> body);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const std::string> body;
    };
    static std::size_t CostOf(const Entry& entry) {
        return entry.key.size() + entry.body->size() + 128;
    }

    std::mutex m_mutex;
    std::size_t m_budget;
    std::size_t m_used = 0;
    std::list<Entry> m_order;  // the most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_byKey;
};

}  // namespace nemra::web
