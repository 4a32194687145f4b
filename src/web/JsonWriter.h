#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nemra::web {

// Writes JSON into a string as it goes, putting the commas itself. Strings go in as UTF-8
// (catalog text is converted first) and come out escaped so that the result is safe in any
// context a browser might put it: besides quotes, backslashes and control characters, "<",
// ">", "&" and the line separators U+2028/U+2029 are written as \u escapes, and bytes that are
// not UTF-8 become "?".
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member of the object being written.
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view utf8);
    // Catalog text (code page 1251) as a string.
    JsonWriter& String1251(std::string_view cp1251);
    JsonWriter& Number(std::int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    const std::string& Text() const { return m_out; }
    std::string Take() { return std::move(m_out); }

private:
    void BeforeValue();
    void Escaped(std::string_view utf8);

    std::string m_out;
    // Per open object or array: whether it has a member already.
    std::vector<bool> m_filled;
    bool m_afterKey = false;
};

}  // namespace nemra::web
