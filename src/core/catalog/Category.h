#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nemra {

// One row of the category table: the complex number it labels and the label as shown (the
// whole line of the category file, its leading number included).
struct Category {
    std::int32_t number = 0;
    std::string text;

    bool operator==(const Category& o) const { return number == o.number && text == o.text; }
};

// In the order read; numbers need be neither unique nor sorted.
using CategoryTable = std::vector<Category>;

}  // namespace nemra
