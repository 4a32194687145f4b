/*
 * Builds the search commands' replies, offering a shorter text when a failed search looks like a
 * number with a suffix.
 */
#include "present/SearchMessages.h"

#include "text/Encoding.h"

namespace nemra {

Message SearchTextTooShortMessage() {
    return {MessageId::SearchTextTooShort};
}

std::string NoMatchHint(std::string_view text) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            // Later dashes overwrite earlier ones: "01-85" ends with 2 and gives "01", while "-85"
            // ends with 0 and gives nothing.
            position = i;
        } else if (c < '0' || c > '9') {
            return {};
        }
    }
    return std::string(text.substr(0, position));
}

Message NoMatchMessage(std::string_view text) {
    const std::string hint = NoMatchHint(text);
    if (hint.empty())
        return {MessageId::NoMatch};
    return {MessageId::NoMatchTryPrefix, {Cp1251ToUtf8(hint)}};
}

}  // namespace nemra
