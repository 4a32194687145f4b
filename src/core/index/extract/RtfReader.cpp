#include "index/extract/RtfReader.h"

#include <string_view>

#include "index/extract/ByteStream.h"
#include "index/extract/CodePage.h"
#include "index/extract/TextSink.h"
#include "text/HexDigit.h"

namespace nemra {
namespace {

// Nesting kept group by group. Deeper groups share the state of the last one kept, so that a
// document of nothing but "{" costs no memory; of them only where a skipped destination began
// is remembered (a font chosen down there outlives its group).
constexpr std::size_t kMaxKeptGroups = 256;
// Fonts remembered from the font table; real documents define a few hundred at most.
constexpr std::size_t kMaxFonts = 4096;
// Letters of a control word that are compared; the RTF grammar allows 32.
constexpr std::size_t kMaxWordLetters = 32;

// What ControlWord does about a word. FontCharset and FontCodePage have no case in its switch:
// they are listed so that Lookup knows their words, since ControlWord drops unknown words before
// it gets to FontTableWord.
enum class Action {
    Binary,
    Break,
    Tab,
    Character,
    Unicode,
    UnicodeSkip,
    Font,
    Plain,
    DefaultFont,
    AnsiCodePage,
    DocumentCodePage,
    FontTable,
    TextDestination,
    Shape,
    ShapeText,
    Part,
    Skip,
    FontCharset,
    FontCodePage,
};

// `value` is the code point for Character (0x2014 for "\emdash") and the code page number for
// DocumentCodePage (10000 for "\mac"); other actions leave it 0.
struct WordAction {
    Action action;
    char32_t value = 0;
};

// Gives null for a word the reader does not know. Case counts, and the result points into static
// data, so it stays valid.
const WordAction* Lookup(std::string_view word) {
    // The most frequent word of documents written in Unicode, answered before hashing.
    static const WordAction kUnicode{Action::Unicode};
    if (word == "u")
        return &kUnicode;
    static const std::unordered_map<std::string_view, WordAction> kWords = {
        {"bin", {Action::Binary}},
        {"par", {Action::Break}},
        {"line", {Action::Break}},
        {"sect", {Action::Break}},
        {"page", {Action::Break}},
        {"row", {Action::Break}},
        {"nestrow", {Action::Break}},
        {"tab", {Action::Tab}},
        {"cell", {Action::Tab}},
        {"nestcell", {Action::Tab}},
        {"emdash", {Action::Character, 0x2014}},
        {"endash", {Action::Character, 0x2013}},
        {"bullet", {Action::Character, 0x2022}},
        {"lquote", {Action::Character, 0x2018}},
        {"rquote", {Action::Character, 0x2019}},
        {"ldblquote", {Action::Character, 0x201C}},
        {"rdblquote", {Action::Character, 0x201D}},
        {"emspace", {Action::Character, 0x2003}},
        {"enspace", {Action::Character, 0x2002}},
        {"qmspace", {Action::Character, 0x2005}},
        {"u", {Action::Unicode}},
        {"uc", {Action::UnicodeSkip}},
        {"f", {Action::Font}},
        {"plain", {Action::Plain}},
        {"deff", {Action::DefaultFont}},
        {"ansicpg", {Action::AnsiCodePage}},
        {"mac", {Action::DocumentCodePage, 10000}},
        {"pc", {Action::DocumentCodePage, 437}},
        {"pca", {Action::DocumentCodePage, 850}},
        {"fcharset", {Action::FontCharset}},
        {"cpg", {Action::FontCodePage}},
        {"fonttbl", {Action::FontTable}},
        // Text of the document even when marked "\*", as some writers mark it: footnotes, and
        // the result of a field (a link's text, a cross-reference), whose instruction is
        // skipped.
        {"footnote", {Action::TextDestination}},
        {"fldrslt", {Action::TextDestination}},
        // A shape (drawing object) holds no text but that of its text box; its result is a
        // picture of it for readers that know no shapes.
        {"shpinst", {Action::Shape}},
        {"shptxt", {Action::ShapeText}},
        {"shprslt", {Action::Skip}},
        // Headers and footers: text apart from the body, even where no paragraph ends them.
        {"header", {Action::Part}},
        {"headerl", {Action::Part}},
        {"headerr", {Action::Part}},
        {"headerf", {Action::Part}},
        {"footer", {Action::Part}},
        {"footerl", {Action::Part}},
        {"footerr", {Action::Part}},
        {"footerf", {Action::Part}},
        // Destinations that hold no text of the document.
        {"annotation", {Action::Skip}},
        {"atnauthor", {Action::Skip}},
        {"atnid", {Action::Skip}},
        {"bkmkend", {Action::Skip}},
        {"bkmkstart", {Action::Skip}},
        {"colorschememapping", {Action::Skip}},
        {"colortbl", {Action::Skip}},
        {"datastore", {Action::Skip}},
        {"filetbl", {Action::Skip}},
        {"fldinst", {Action::Skip}},
        {"generator", {Action::Skip}},
        {"info", {Action::Skip}},
        {"latentstyles", {Action::Skip}},
        {"listtext", {Action::Skip}},
        {"listoverridetable", {Action::Skip}},
        {"listtable", {Action::Skip}},
        {"mmathPr", {Action::Skip}},
        {"nonshppict", {Action::Skip}},
        {"objdata", {Action::Skip}},
        {"object", {Action::Skip}},
        {"pgdsctbl", {Action::Skip}},
        {"pntext", {Action::Skip}},
        {"pict", {Action::Skip}},
        {"revtbl", {Action::Skip}},
        {"rsidtbl", {Action::Skip}},
        {"stylesheet", {Action::Skip}},
        {"themedata", {Action::Skip}},
        {"xmlnstbl", {Action::Skip}},
    };
    const auto it = kWords.find(word);
    return it == kWords.end() ? nullptr : &it->second;
}

bool IsLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// The code page of a font's charset; 0 where the document's code page applies, -1 where the
// bytes are no text this reader can decode (symbols, double-byte Asian code pages).
int CharsetCodePage(int charset) {
    switch (charset) {
        case -1:
        case 0:  // ANSI
        case 1:  // default
            return 0;
        case 2:    // symbol
        case 128:  // Shift-JIS
        case 129:  // Hangul
        case 130:  // Johab
        case 134:  // GB 2312
        case 136:  // Big5
            return -1;
        case 77:
            return 10000;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:  // OEM: the DOS code page of the Russian systems these documents come from
            return 866;
        // A charset not listed is treated like ANSI: the document's code page applies.
        default:
            return 0;
    }
}

}  // namespace

RtfReader::RtfReader(ByteStream& in, TextSink& out) : m_in(in), m_out(out) {}

// Ends at the first of three things: a full sink, the end of the stream, or the brace that closes
// the outermost group. Anything after that brace is left unread.
void RtfReader::Read() {
    while (!m_out.Full()) {
        const int c = m_in.Get();
        switch (c) {
            case ByteStream::kEnd:
                return;
            case '{':
                OpenGroup();
                break;
            case '}':
                if (!CloseGroup())
                    return;
                break;
            case '\\':
                ReadControl();
                break;
            // Raw line breaks only wrap the markup. They give no text, use up no fallback
            // character and leave a pending "\*" waiting for its word.
            case '\r':
            case '\n':
                break;
            default:
                // Text straight after "\*" names no destination, so the group is skipped before
                // the byte is looked at, and Byte then drops it.
                SkipAfterStar();
                if (!m_groups.empty() && !PassOverFallback())
                    Byte(static_cast<unsigned char>(c));
                break;
        }
    }
}

void RtfReader::OpenGroup() {
    // A "\*" still pending belongs to the enclosing group. It has to be settled before the copy
    // below, so that the new group inherits the skipping.
    SkipAfterStar();
    m_fallbackLeft = 0;
    if (m_groups.empty()) {
        m_groups.emplace_back();
    } else if (m_groups.size() < kMaxKeptGroups) {
        // The copy hands destination, font and fallback length down to the new group; popping it
        // brings back the outer values, whatever the inner group changed.
        m_groups.push_back(m_groups.back());
    } else {
        ++m_deepGroups;
    }
}

// Returns false only when the outermost group closes, which ends the document. A stray "}" before
// the first group is ignored.
bool RtfReader::CloseGroup() {
    m_afterStar = false;
    m_fallbackLeft = 0;
    if (m_deepGroups > 0) {
        // The skipping ends with the very group it began in: begun at deep group 3, it outlasts
        // the closing of 5 and 4 and stops when 3 closes.
        if (m_deepSkipFrom == m_deepGroups)
            m_deepSkipFrom = 0;
        --m_deepGroups;
        return true;
    }
    if (m_groups.empty())
        return true;
    const bool closesFontTable = m_groups.back().destination == Destination::FontTable;
    const bool endsLine = m_groups.back().endsLine;
    m_groups.pop_back();
    if (m_groups.empty())
        return false;
    // Emitted after the pop, so the enclosing group's destination decides: a header inside skipped
    // content adds no line end.
    if (endsLine)
        Emit(U'\n');
    // Groups nested in the font table inherit its destination, so only the outermost one passes
    // this test. Raising the count makes the code pages cached in groups stale, since the fonts
    // are now defined.
    if (closesFontTable && m_groups.back().destination != Destination::FontTable)
        ++m_codePages;
    return true;
}

void RtfReader::ReadControl() {
    int c = m_in.Get();
    if (c == ByteStream::kEnd)
        return;
    if (!IsLetter(c)) {
        // "\*" sets the mark itself in ReadSymbol. Any other symbol shows that no destination word
        // follows the mark, so the group is skipped.
        if (c != '*')
            SkipAfterStar();
        ReadSymbol(c);
        return;
    }
    char letters[kMaxWordLetters];
    std::size_t length = 0;
    letters[length++] = static_cast<char>(c);
    while (IsLetter(m_in.Peek())) {
        c = m_in.Get();
        // Letters past the limit are still consumed, or they would turn up as text. The shortened
        // word matches nothing, as the words in the table are all shorter than 32 letters.
        if (length < kMaxWordLetters)
            letters[length++] = static_cast<char>(c);
    }
    const std::string_view word(letters, length);
    bool negative = false;
    bool strayHyphen = false;
    if (m_in.Peek() == '-') {
        m_in.Get();
        negative = true;
        strayHyphen = !IsDigit(m_in.Peek());  // a hyphen of the text right after the word
    }
    bool hasParameter = false;
    std::int64_t value = 0;
    // Digits are consumed to the last, but stop counting once the value is past 2^32. It can thus
    // reach at most 42949672969, far from overflowing 64 bits, and is clamped to 32 bits below.
    while (IsDigit(m_in.Peek())) {
        hasParameter = true;
        const int digit = m_in.Get() - '0';
        if (value <= std::int64_t{1} << 32)
            value = value * 10 + digit;
    }
    // One space ends a control word and is part of it; a second one is text. After a stray hyphen
    // the word has already ended, so the space is left for the text.
    if (!strayHyphen && m_in.Peek() == ' ')
        m_in.Get();
    if (negative)
        value = -value;
    const std::int32_t parameter = value > INT32_MAX   ? INT32_MAX
                                   : value < INT32_MIN ? INT32_MIN
                                                       : static_cast<std::int32_t>(value);
    ControlWord(word, hasParameter, parameter);
    // The hyphen comes after the word has acted, and counts as a fallback character of its own:
    // with two left to pass over, "\emdash-" uses up both.
    if (strayHyphen && !m_groups.empty() && !PassOverFallback())
        Byte('-');
}

void RtfReader::ReadSymbol(int c) {
    if (c == '\'') {
        // Digits are peeked at before they are taken, so a character that is not hexadecimal stays
        // in the stream as text. "\'e9" gives 14 * 16 + 9 = 233, while "\'4x" gives 4 and leaves
        // the "x".
        const int high = HexDigitValue(m_in.Peek());
        if (high < 0)
            return;
        m_in.Get();
        int value = high;
        const int low = HexDigitValue(m_in.Peek());
        if (low >= 0) {
            m_in.Get();
            value = value * 16 + low;
        }
        if (!m_groups.empty() && !PassOverFallback())
            Byte(static_cast<unsigned char>(value));
        return;
    }
    if (m_groups.empty())
        return;
    // Handled before PassOverFallback, so the mark uses up no fallback character. What comes next
    // decides whether the group is skipped.
    if (c == '*') {
        m_afterStar = true;
        return;
    }
    if (PassOverFallback())
        return;
    switch (c) {
        case '\\':
        case '{':
        case '}':
            Byte(static_cast<unsigned char>(c));
            break;
        case '~':
            Emit(0xA0);
            break;
        case '_':
            Emit(U'-');
            break;
        case '\t':
            Emit(U'\t');
            break;
        case '\r':
        case '\n':
            // A backslash before a line break works like "\par". For "\r\n" only the "\r" gets
            // here; Read ignores the "\n", so one line end comes out.
            Emit(U'\n');
            break;
        default:  // "\-" (optional hyphen), "\:" and "\|" (index and formula marks)
            break;
    }
}

// The order of the steps matters: the "\*" mark is settled first, then "\bin", then fallback
// characters, then words that change the destination, and last those that act within it.
void RtfReader::ControlWord(std::string_view word, bool hasParameter, std::int32_t parameter) {
    const WordAction* action = Lookup(word);
    // "\*" marks a destination to skip unless the reader knows it as text.
    const bool known =
        action && (action->action == Action::TextDestination || action->action == Action::Shape ||
                   action->action == Action::ShapeText);
    if (m_afterStar && !known)
        SkipAfterStar();
    m_afterStar = false;
    // This comes ahead of the tests for groups and skipping because the raw bytes may hold braces
    // or backslashes, which Read would take for markup and lose count of the groups.
    if (action && action->action == Action::Binary) {
        // Raw bytes, in any destination; as a fallback of "\uN" they count as one character.
        if (m_fallbackLeft > 0)
            --m_fallbackLeft;
        if (hasParameter && parameter > 0)
            m_in.Skip(static_cast<std::uint64_t>(parameter));
        return;
    }
    // A whole control word counts as one fallback character and is then not carried out, even if
    // the reader does not know it.
    if (m_groups.empty() || PassOverFallback() || !action)
        return;
    Group& group = m_groups.back();
    const Destination destination = CurrentDestination();
    // Nothing inside a skipped group can turn text back on; only closing the group does.
    if (destination == Destination::Skip)
        return;
    if (action->action == Action::Skip) {
        SetDestination(Destination::Skip);
        return;
    }
    if (action->action == Action::FontTable) {
        SetDestination(Destination::FontTable);
        return;
    }
    // The group keeps the destination it inherited. The word is in the table so that a "\*" before
    // it does not skip the group.
    if (action->action == Action::TextDestination)
        return;
    if (action->action == Action::Shape) {
        SetDestination(Destination::Shape);
        return;
    }
    if (action->action == Action::ShapeText) {
        if (destination == Destination::Shape)
            SetDestination(Destination::Text);
        return;
    }
    // Inside the font table "\f" begins a definition instead of choosing a font, so its words must
    // not reach the switch below.
    if (destination == Destination::FontTable) {
        FontTableWord(word, parameter);
        return;
    }
    switch (action->action) {
        case Action::Break:
            Emit(U'\n');
            break;
        case Action::Tab:
            Emit(U'\t');
            break;
        case Action::Part:
            group.endsLine = true;
            break;
        case Action::Character:
            Emit(action->value);
            break;
        case Action::Unicode:
            if (hasParameter) {
                Utf16Unit(parameter);
                m_fallbackLeft = group.unicodeSkip;
            }
            break;
        case Action::UnicodeSkip:
            group.unicodeSkip = static_cast<std::uint8_t>(parameter < 0     ? 0
                                                          : parameter > 255 ? 255
                                                                            : parameter);
            break;
        case Action::Font:
            SetFont(group, parameter);
            break;
        case Action::Plain:
            // A negative font number stands for the default font, which FontCodePage looks up.
            SetFont(group, -1);
            break;
        case Action::DefaultFont:
            m_defaultFont = parameter;
            // Groups already open may have cached a code page found through the old default font;
            // the raised count makes GroupCodePage look it up again.
            ++m_codePages;
            break;
        case Action::AnsiCodePage:
            m_documentCodePage = parameter;
            ++m_codePages;
            break;
        case Action::DocumentCodePage:
            m_documentCodePage = static_cast<int>(action->value);
            ++m_codePages;
            break;
        default:  // font table words outside the font table
            break;
    }
}

// "\f" names the font that the "\fcharset" and "\cpg" after it describe. Once kMaxFonts are kept,
// a new font gets no entry and its words are ignored, while a font already known can still be
// changed.
void RtfReader::FontTableWord(std::string_view word, std::int32_t parameter) {
    if (word == "f") {
        m_fontBeingDefined = parameter;
        if (m_fonts.size() < kMaxFonts)
            m_fonts.try_emplace(parameter);
        return;
    }
    const auto it = m_fonts.find(m_fontBeingDefined);
    if (it == m_fonts.end())
        return;
    if (word == "fcharset")
        it->second.charset = parameter;
    else if (word == "cpg")
        it->second.codePage = parameter;
}

// Needs an open group, which callers check. Bytes in a font without a usable code page, such as a
// symbol font, give no text, nor do bytes the page leaves undefined.
void RtfReader::Byte(unsigned char byte) {
    if (CurrentDestination() != Destination::Text)
        return;
    const CodePage* codePage = GroupCodePage(m_groups.back());
    if (!codePage)
        return;
    const char32_t c = codePage->ToUnicode(byte);
    if (c != CodePage::kNoChar)
        Emit(c);
}

void RtfReader::Utf16Unit(std::int32_t parameter) {
    if (parameter < -32768 || parameter > 65535)
        return;
    const auto unit = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        m_highSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (m_highSurrogate == 0)
            return;
        const char32_t c = 0x10000 + ((static_cast<char32_t>(m_highSurrogate) - 0xD800) << 10) +
                           (static_cast<char32_t>(unit) - 0xDC00);
        Emit(c);
        return;
    }
    Emit(unit);
}

void RtfReader::Emit(char32_t c) {
    // Any character in between breaks up a surrogate pair. Fallback characters are passed over
    // without coming here, so they do not separate the two halves.
    m_highSurrogate = 0;
    if (CurrentDestination() == Destination::Text)
        m_out.Append(c);
}

void RtfReader::SkipAfterStar() {
    if (m_afterStar && !m_groups.empty())
        SetDestination(Destination::Skip);
    m_afterStar = false;
}

// Needs an open group. Skipping begun in a deep group overrides the state which that group shares
// with the last one kept.
RtfReader::Destination RtfReader::CurrentDestination() const {
    return m_deepSkipFrom != 0 ? Destination::Skip : m_groups.back().destination;
}

void RtfReader::SetDestination(Destination destination) {
    if (m_deepGroups == 0) {
        m_groups.back().destination = destination;
    } else if (m_deepSkipFrom == 0 && m_groups.back().destination == Destination::Text) {
        // Too deep to keep a state of its own: skipped up to its end, a font table included.
        m_deepSkipFrom = m_deepGroups;
    }
}

// True means the caller must drop the item at hand. Each call that returns true uses up one
// character, so it may be asked only once per item.
bool RtfReader::PassOverFallback() {
    if (m_fallbackLeft == 0)
        return false;
    --m_fallbackLeft;
    return true;
}

// The font's own "\cpg" comes first, then its charset, then the document's code page, which also
// serves fonts not in the table. Charset 204 gives 1251; charset 0 leaves the document's choice.
// Null means the bytes are not to be decoded.
const CodePage* RtfReader::FontCodePage(int font) const {
    int number = m_documentCodePage;
    const auto it = m_fonts.find(font >= 0 ? font : m_defaultFont);
    if (it != m_fonts.end()) {
        if (it->second.codePage > 0) {
            number = it->second.codePage;
        } else {
            const int byCharset = CharsetCodePage(it->second.charset);
            if (byCharset < 0)
                return nullptr;
            if (byCharset > 0)
                number = byCharset;
        }
    }
    return CodePage::ByNumber(number);
}

// Keeps the result in the group, which spares a font lookup for each byte. It is looked up anew
// only when m_codePages has moved on since, as when the font table closes after the group chose
// its font.
const CodePage* RtfReader::GroupCodePage(Group& group) {
    if (group.codePageOf != m_codePages)
        SetFont(group, group.font);
    return group.codePage;
}

// The three fields are set together: codePageOf records the count at which codePage was found, and
// GroupCodePage relies on it.
void RtfReader::SetFont(Group& group, int font) {
    group.font = font;
    group.codePage = FontCodePage(font);
    group.codePageOf = m_codePages;
}

}  // namespace nemra
