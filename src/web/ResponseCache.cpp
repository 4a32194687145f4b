/*
 * Keeps finished answers in a list ordered by last use, with a map from key to list position, so a
 * lookup and a move to the front need no walk through the list. FindOrMake ties lookup and storing
 * together and lets one caller make an answer while others with the same key wait on a shared
 * future. One mutex guards the list, both maps and the byte count, and it is never held while
 * `make` runs.
 */
#include "web/ResponseCache.h"

namespace nemra::web {

std::shared_ptr<const std::string> ResponseCache::Find(const std::string& key) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return nullptr;
    // Splicing moves the node without copying it, so the iterator kept in m_byKey stays valid.
    m_order.splice(m_order.begin(), m_order, it->second);
    return it->second->body;
}

void ResponseCache::Store(const std::string& key, std::shared_ptr<const std::string> body) {
    Entry entry{key, std::move(body)};
    const std::size_t cost = CostOf(entry);
    if (cost > m_budget / 4)
        return;  // one answer may not push out most of the others
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_byKey.count(key))
        return;
    while (m_used + cost > m_budget && !m_order.empty()) {
        // The key lives in the entry, so the cost and the map's record go before the entry itself.
        m_used -= CostOf(m_order.back());
        m_byKey.erase(m_order.back().key);
        m_order.pop_back();
    }
    m_order.push_front(std::move(entry));
    m_byKey.emplace(key, m_order.begin());
    m_used += cost;
}

std::shared_ptr<const std::string> ResponseCache::FindOrMake(
    const std::string& key, const std::function<std::shared_ptr<const std::string>()>& make) {
    std::promise<std::shared_ptr<const std::string>> promise;
    std::shared_future<std::shared_ptr<const std::string>> waiting;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_byKey.find(key);
        if (found != m_byKey.end()) {
            m_order.splice(m_order.begin(), m_order, found->second);
            return found->second->body;
        }
        const auto making = m_making.find(key);
        if (making != m_making.end())
            waiting = making->second;
        else
            m_making.emplace(key, promise.get_future().share());
    }
    // Waiting is done without the lock, so requests for other keys go on meanwhile.
    if (waiting.valid()) {
        std::shared_ptr<const std::string> body = waiting.get();
        return body ? body : make();
    }
    std::shared_ptr<const std::string> body;
    try {
        body = make();
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_making.erase(key);
        }
        promise.set_value(nullptr);  // the others try for themselves
        throw;
    }
    // Stored before the key leaves m_making, so a newcomer meets either the kept answer or the one
    // in the making.
    if (body)
        Store(key, body);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_making.erase(key);
    }
    promise.set_value(body);
    return body;
}

}  // namespace nemra::web
