#include "cli/Printable1251.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "text/Encoding.h"

namespace nemra::cli {
namespace {

// What each byte prints as, made once by the general conversion so that both always agree.
struct PrintableTable {
    std::array<std::array<char, kPrintable1251Max>, 256> bytes{};
    std::array<unsigned char, 256> size{};

    PrintableTable() {
        for (int b = 0; b < 256; ++b) {
            const std::string printed =
                PrintableText(Cp1251ToUtf8(std::string(1, static_cast<char>(b))));
            if (printed.size() > kPrintable1251Max)
                throw std::logic_error("a code page 1251 byte prints too long");
            std::memcpy(bytes[static_cast<std::size_t>(b)].data(), printed.data(), printed.size());
            size[static_cast<std::size_t>(b)] = static_cast<unsigned char>(printed.size());
        }
    }
};

const PrintableTable& Table() {
    static const PrintableTable table;
    return table;
}

}  // namespace

char* PutPrintable1251(char* out, std::string_view cp1251) {
    const PrintableTable& table = Table();
    for (const char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        // A whole entry each time: a fixed-size copy is one store, cheaper than a copy of
        // `size` bytes.
        std::memcpy(out, table.bytes[b].data(), kPrintable1251Max);
        out += table.size[b];
    }
    return out;
}

}  // namespace nemra::cli
