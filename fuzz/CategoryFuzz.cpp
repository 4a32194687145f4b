// Any bytes as a category file: a table whose every entry starts with its number, or the first
// suspicious line and no table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzCheck.h"
#include "catalog/CategoryImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const nemra::CategoryImport r = nemra::ReadCategoryFile(input);
    if (!r.accepted) {
        nemra::FuzzCheck(r.table.empty() && !r.suspiciousLine.empty() &&
                         r.suspiciousLine.size() < 4096);
        return 0;
    }
    nemra::FuzzCheck(r.suspiciousLine.empty());
    for (const nemra::Category& c : r.table) {
        const std::size_t first = c.text.find_first_not_of(' ');
        nemra::FuzzCheck(first != std::string_view::npos && c.text[first] >= '0' &&
                         c.text[first] <= '9');
        nemra::FuzzCheck(c.number >= 0 && c.text.size() < 4096 && c.text.back() != ' ');
    }
    return 0;
}
