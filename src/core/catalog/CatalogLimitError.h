#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "catalog/CatalogLimits.h"

namespace nemra {

// A catalog that the file format cannot hold: a count or a text length over 32767, a tree too
// deep, or depths that no reader could link. The message names the first entry that does not
// fit; nothing has been written.
class CatalogLimitError : public std::runtime_error {
public:
    explicit CatalogLimitError(const CatalogLimitBreach& breach)
        : std::runtime_error(LimitBreachMessage(breach)), m_breach(breach) {}
    explicit CatalogLimitError(const std::string& message) : std::runtime_error(message) {}

    // What does not fit, when the thrower knew it; its entries are valid while the catalog
    // that was being saved stays unchanged.
    const std::optional<CatalogLimitBreach>& Breach() const { return m_breach; }

private:
    std::optional<CatalogLimitBreach> m_breach;
};

}  // namespace nemra
