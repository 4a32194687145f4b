#include "catalog/CategoryImport.h"

#include <cerrno>
#include <cstdint>
#include <new>

#include "catalog/CatalogFormat.h"
#include "catalog/FileError.h"
#include "catalog/FileIo.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

constexpr std::size_t kLineBuffer = 4096;  // one byte of it holds the terminator
constexpr char kCtrlZ = '\x1A';
static_assert(kCategoryFileLimit == kCatalogFieldLimit * (kLineBuffer - 1 + 2));

// What a DOS text-mode stream delivers: CR LF as LF, nothing from Ctrl+Z on.
std::string TextModeRead(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == kCtrlZ)
            break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += c;
    }
    return text;
}

// The leading decimal number, as a 32-bit integer conversion reads it (saturating).
std::int32_t LeadingNumber(std::string_view digits) {
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

CategoryImport ReadCategoryFile(std::string_view bytes) {
    const std::string text = TextModeRead(bytes);
    CategoryImport result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // One read of a line into the buffer: up to and including "\n", at most 4095 bytes.
        std::size_t end = pos;
        while (end < text.size() && end - pos < kLineBuffer - 1) {
            if (text[end++] == '\n')
                break;
        }
        std::string_view line(text.data() + pos, end - pos);
        pos = end;
        // The line is a C string: a NUL byte ends it.
        line = line.substr(0, line.find('\0'));
        while (!line.empty() &&
               (line.back() == ' ' || line.back() == '\r' || line.back() == '\n')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == ';')
            continue;

        std::string converted = Cp866ToCp1251(line);
        const std::size_t first = converted.find_first_not_of(' ');
        if (first == std::string::npos || converted[first] < '0' || converted[first] > '9') {
            result.suspiciousLine = std::move(converted);
            result.table.clear();
            return result;
        }
        const std::int32_t number = LeadingNumber(std::string_view(converted).substr(first));
        result.table.push_back({number, std::move(converted)});
    }
    result.accepted = true;
    return result;
}

CategoryImport LoadCategoryFile(const std::string& path) {
    const std::string bytes = ReadFileBytes(path, kCategoryFileLimit);
    CategoryImport result;
    try {
        result = ReadCategoryFile(bytes);
    } catch (const std::bad_alloc&) {
        throw FileError(path, ENOMEM);
    }
    result.path = AbsolutePath(path);
    return result;
}

}  // namespace nemra
