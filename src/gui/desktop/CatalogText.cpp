/*
 * Converts catalog bytes to window text and back, and makes text fit for a single line. Decoding
 * looks up each byte in a table of 256 units, while encoding goes through UTF-8. The Shown
 * functions decode first and then let PlainLine replace control characters.
 */
#include "desktop/CatalogText.h"

#include <array>

#include "text/Encoding.h"

namespace nemra {

namespace {

// Every byte of code page 1251 as one UTF-16 unit, built once from the text layer's table.
const std::array<char16_t, 256>& Cp1251Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QString s = QString::fromStdString(Cp1251ToUtf8(std::string_view(&c, 1)));
            // A byte that does not convert to exactly one UTF-16 unit becomes "?", so every entry
            // is filled.
            t[static_cast<std::size_t>(b)] = s.size() == 1 ? s.at(0).unicode() : u'?';
        }
        return t;
    }();
    return table;
}

}  // namespace

QString FromCatalogText(std::string_view text) {
    const auto& table = Cp1251Table();
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = result.data();
    // The cast matters where char is signed: byte 0xC0 would otherwise be a negative index.
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = QChar(table[static_cast<unsigned char>(text[i])]);
    return result;
}

std::string ToCatalogText(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}

QString PlainLine(QString text) {
    // Each character is replaced by exactly one other, so the length stays the same: a line feed,
    // 0x0A, becomes 0x240A.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            c = QChar(char16_t(0x2400 + u));  // the Control Pictures block
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (u >= 0x80 && u < 0xA0)
            c = QChar(char16_t(0xFFFD));  // C1 controls have no pictures
    }
    return text;
}

std::string ShownOutsideText(std::string_view utf8) {
    return PlainLine(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
        .toStdString();
}

QString ShownName(std::string_view name) {
    return PlainLine(FromCatalogText(name));
}

QString ShownDescription(std::string_view description) {
    QString text = FromCatalogText(description);
    // Pairs go first, or one "\r\n" would become two blanks; PlainLine comes last, or it would
    // turn the breaks into pictures.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return PlainLine(text);
}

QString PhraseLabel(Phrase phrase) {
    return QString::fromStdString(PhraseText(phrase));
}

}  // namespace nemra
