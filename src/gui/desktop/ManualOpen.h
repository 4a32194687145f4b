#pragma once

#include <QString>
#include <optional>

#include "present/Message.h"

namespace nemra {

// The user manual, opened in the desktop's browser as any document is.
class ManualOpen {
public:
    // Nothing when the manual was handed to the desktop, else what to tell the reader.
    static std::optional<Message> Open();

    // The manual's first page: the one the program's place gives, or the one set.
    static QString Path();

    // While not empty, the manual is looked for here instead (for tests).
    static void SetPath(const QString& nativePath);

private:
    static QString& PathSet();
};

}  // namespace nemra
