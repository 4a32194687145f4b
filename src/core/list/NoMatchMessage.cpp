/*
 * Composes the message for a search without results, adding a shorter number to try when the text
 * looks like a number with a suffix.
 */
#include "list/NoMatchMessage.h"

#include "text/Encoding.h"

namespace nemra {

std::string NoMatchHint(std::string_view text) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            position = i;
        } else if (c < '0' || c > '9') {
            return {};
        }
    }
    // The last "-" wins: "01-85-2" gives "01-85". For "123" or "-85" position is 0, so the hint is
    // empty.
    return std::string(text.substr(0, position));
}

std::string NoMatchMessage(std::string_view text) {
    static const std::string message = Utf8ToCp1251("Нет документов, соответствующих запросу.");
    static const std::string hintLead = Utf8ToCp1251("\nПопробуйте поискать\n");
    std::string result = message;
    const std::string hint = NoMatchHint(text);
    if (!hint.empty())
        result += hintLead + hint;
    return result;
}

}  // namespace nemra
