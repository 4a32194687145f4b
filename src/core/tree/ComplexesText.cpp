#include "tree/ComplexesText.h"

#include <cstdint>
#include <limits>

namespace nemra {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number at `pos` read as a 32-bit strtol reads it: white space skipped, one sign,
// digits; out-of-range values stick at the limits. Without digits `pos` stays and the value
// is 0. Catalogs come from a 32-bit system, so the limits are those of a 32-bit long on every
// platform.
std::int32_t ReadLong(std::string_view text, size_t& pos) {
    size_t p = pos;
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || text[p] < '0' || text[p] > '9')
        return 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
        if (value <= kMax + 1)
            value = value * 10 + (text[p] - '0');
    }
    pos = p;
    if (negative)
        return static_cast<std::int32_t>(-value < kMin ? kMin : -value);
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
}

}  // namespace

std::string FormatComplexes(ComplexView complexes) {
    std::string text;
    for (const ComplexId id : complexes) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(id);
    }
    return text;
}

bool ReadComplexes(std::string_view text, std::vector<ComplexId>& complexes) {
    complexes.clear();
    size_t pos = 0;
    while (true) {
        const std::int32_t value = ReadLong(text, pos);
        if (value == 0)
            break;
        complexes.push_back(
            static_cast<ComplexId>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value))));
        if (pos >= text.size())
            break;
        ++pos;  // the separator, whatever it is
    }
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == ','))
        ++pos;
    return pos == text.size();
}

}  // namespace nemra
