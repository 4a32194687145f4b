#pragma once

#include <cstddef>
#include <functional>
#include <future>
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
    // The answer kept under `key`, else the one `make` gives, kept. Requests for the same key
    // that come while it is being made wait for it rather than make it again, so a search asked
    // by many readers at once runs once. `make` may give null for an answer not to keep (an
    // error); then each waiting request makes its own.
    std::shared_ptr<const std::string> FindOrMake(
        const std::string& key, const std::function<std::shared_ptr<const std::string>()>& make);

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
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<const std::string>>>
        m_making;
};

}  // namespace nemra::web
