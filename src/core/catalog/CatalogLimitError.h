#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "catalog/CatalogLimits.h"

namespace nemra {

// A catalog that the file format cannot hold: a count or a text length over 32767, a tree too
// deep, or depths that no reader could link. It carries what does not fit; nothing has been
// written. what() is the technical account for a log (LimitBreachMessage); a front end words
// it through present/CatalogMessages.h.
class CatalogLimitError : public std::runtime_error {
public:
    explicit CatalogLimitError(const CatalogLimitBreach& breach)
        : std::runtime_error(LimitBreachMessage(breach)), m_breach(breach) {}
    // A folder whose depth does not follow from the folders before it in `folders`.
    explicit CatalogLimitError(const CatalogFolder& misplaced)
        : std::runtime_error("Cannot save: the depth of " + FolderLabel(misplaced) +
                             " does not follow from the folders before it."),
          m_misplaced(&misplaced) {}

    // What does not fit, when it is a limit; its entries, and the misplaced folder, are valid
    // while the catalog that was being saved stays unchanged.
    const std::optional<CatalogLimitBreach>& Breach() const { return m_breach; }
    const CatalogFolder* MisplacedFolder() const { return m_misplaced; }

private:
    std::optional<CatalogLimitBreach> m_breach;
    const CatalogFolder* m_misplaced = nullptr;
};

}  // namespace nemra
