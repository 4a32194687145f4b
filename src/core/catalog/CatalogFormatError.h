#pragma once

#include <stdexcept>
#include <string>

namespace nemra {

// A catalog file that the reader refuses, whatever the reason. The cause is always `badIndex`,
// the value the format's users have always seen for it.
class CatalogFormatError : public std::runtime_error {
public:
    static constexpr int badIndex = 5;

    explicit CatalogFormatError(std::string fileName)
        : std::runtime_error("Unexpected file format."), m_fileName(std::move(fileName)) {}

    int Cause() const { return badIndex; }
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

}  // namespace nemra
