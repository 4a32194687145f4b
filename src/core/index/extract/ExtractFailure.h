#pragma once

#include <stdexcept>
#include <string>

#include "index/ExtractText.h"

namespace nemra {

// Thrown by an extractor that cannot give the text of its document; ExtractText turns it into
// the result's status and reason.
class ExtractFailure : public std::runtime_error {
public:
    ExtractFailure(ExtractStatus status, const std::string& reason)
        : std::runtime_error(reason), m_status(status) {}

    ExtractStatus status() const { return m_status; }

private:
    ExtractStatus m_status;
};

}  // namespace nemra
