#include "index/IndexError.h"

#include "index/IndexErrorText.h"

namespace nemra {

IndexError::IndexError(Kind kind, std::string path, std::string detail, int errorNumber)
    : std::runtime_error(IndexErrorText(kind, path, detail, errorNumber)),
      m_kind(kind),
      m_path(std::move(path)),
      m_detail(std::move(detail)),
      m_errorNumber(errorNumber) {}

}  // namespace nemra
