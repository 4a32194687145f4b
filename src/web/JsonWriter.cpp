/*
 * Appends JSON text to one output string as the calls come, with no tree in between. BeforeValue
 * settles the separators from two pieces of state: a stack with one flag per open container, true
 * once it has an item, and a mark that a key has just been written. Text passes through Escaped,
 * which adds the quotes. The nesting is up to the caller: each End call needs its Begin, and each
 * value in an object needs its Key first.
 */
#include "web/JsonWriter.h"

#include <array>

#include "text/Encoding.h"
#include "web/UrlText.h"

namespace nemra::web {

// A value after a key takes no comma, since the key already took it: Key("a"), Number(1), Key("b")
// inside an object give "a":1,"b": with one comma. Outside any container nothing is written.
void JsonWriter::BeforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_filled.empty()) {
        if (m_filled.back())
            m_out += ',';
        m_filled.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    m_out += '{';
    // Pushed after BeforeValue, so that the comma is decided by the enclosing container and not by
    // this new one.
    m_filled.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    m_out += '}';
    // The stack must not be empty here. The enclosing container was already marked as filled when
    // this one began.
    m_filled.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    m_out += '[';
    m_filled.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    m_out += ']';
    m_filled.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    Escaped(name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    // The repaired copy is made only for malformed text; valid text is escaped straight from the
    // caller's view.
    if (IsUtf8(utf8))
        Escaped(utf8);
    else
        Escaped(SanitizeUtf8(utf8));
    return *this;
}

JsonWriter& JsonWriter::String1251(std::string_view cp1251) {
    BeforeValue();
    Escaped(Cp1251ToUtf8(cp1251));
    return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) {
    BeforeValue();
    m_out += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    m_out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    m_out += "null";
    return *this;
}

namespace {

// Bytes a JSON string may hold as they are: not a quote, a backslash, a control character or
// one of "<>&", and not 0xE2 (which begins U+2028 and U+2029).
constexpr std::array<bool, 256> PlainBytes() {
    std::array<bool, 256> plain{};
    // Bytes from 0x80 up are plain except 0xE2, so UTF-8 text passes through mostly unescaped.
    // Escaping "<" keeps a "</script>" in the data from ending a script element that holds the
    // JSON.
    for (int c = 0; c < 256; ++c)
        plain[c] = c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&' &&
                   c != 0x7F && c != 0xE2;
    return plain;
}
constexpr std::array<bool, 256> kPlain = PlainBytes();

}  // namespace

void JsonWriter::Escaped(std::string_view utf8) {
    static const char kHex[] = "0123456789abcdef";
    m_out.reserve(m_out.size() + utf8.size() + 2);
    m_out += '"';
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size;) {
        // Runs of plain bytes go in at once.
        std::size_t run = i;
        while (run < size && kPlain[text[run]])
            ++run;
        m_out.append(utf8.data() + i, run - i);
        if (run == size)
            break;
        i = run;
        const unsigned char c = text[i];
        // U+2028 and U+2029 (E2 80 A8, E2 80 A9) end a line in older script parsers.
        if (c == 0xE2) {
            // Masking the lowest bit accepts both A8 and A9. The bound on i keeps the two
            // lookaheads inside the text.
            if (i + 2 < size && text[i + 1] == 0x80 && (text[i + 2] & 0xFE) == 0xA8) {
                m_out += text[i + 2] == 0xA8 ? "\\u2028" : "\\u2029";
                i += 3;
            } else {
                // Another character that starts with E2, such as U+2013 (E2 80 93), goes out
                // unchanged: this byte here, the other two as plain bytes in the next run.
                m_out += static_cast<char>(c);
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            default:
                m_out += "\\u00";
                m_out += kHex[c >> 4];
                m_out += kHex[c & 15];
        }
        ++i;
    }
    m_out += '"';
}

}  // namespace nemra::web
