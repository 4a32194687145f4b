/*
 * Trims search text and then measures what is left, so " ab " counts as 2 bytes, not 4.
 */
#include "list/SearchText.h"

namespace nemra {

namespace {
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::size_t kMinimumLength = 3;
}  // namespace

std::string_view TrimSearchText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

bool CheckSearchText(std::string& text) {
    // The view points into `text`, so a separate string is built before the assignment replaces
    // it.
    text = std::string(TrimSearchText(text));
    return text.size() >= kMinimumLength;
}

}  // namespace nemra
