/*
 * Turns HTML into plain text by feeding it to libxml2's push parser and listening to its SAX
 * events. Read and End pass sanitised UTF-8 to Parse, which hands it to the parser in chunks.
 * During those calls the parser calls OnStart, OnEnd and OnCharacters, and these forward to one
 * HtmlText that writes to the sink. Open hidden elements, pending blanks and line state live in
 * that HtmlText, so they carry over from one piece to the next. End must come after the last Read,
 * or text the parser still holds is lost.
 */
#include "index/extract/WordHtmlText.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "index/extract/TextSink.h"
#include "text/Encoding.h"
#include "text/Utf8.h"

namespace nemra {
namespace {

std::string Lower(const xmlChar* name) {
    std::string s = name ? reinterpret_cast<const char*>(name) : "";
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Leaves mark unset when it returns false, so the caller may use it only after true.
bool Ends(const std::string& element, char32_t& mark) {
    static const char* const kLines[] = {"p",  "div", "br", "tr", "li", "table", "h1",
                                         "h2", "h3",  "h4", "h5", "h6", "dt",    "dd"};
    for (const char* e : kLines) {
        if (element == e) {
            mark = U'\n';
            return true;
        }
    }
    if (element == "td" || element == "th") {
        mark = U'\t';
        return true;
    }
    return false;
}

class HtmlText {
public:
    explicit HtmlText(TextSink& out) : m_out(out) {}

    void Start(const std::string& element, const xmlChar** attributes) {
        // A count, not a flag: a title inside a head must not show text again when the title alone
        // closes.
        if (element == "head" || element == "title" || element == "script" || element == "style")
            ++m_hidden;
        if (element == "a") {
            // A comment's mark links to the comment; no other link is hidden.
            bool mark = false;
            // libxml2 gives names and values in turn, ended by a null name; an attribute without a
            // value has a null one.
            for (const xmlChar** a = attributes; a && a[0]; a += 2) {
                if (Lower(a[0]) == "href" && a[1] &&
                    std::strncmp(reinterpret_cast<const char*>(a[1]), "#comment", 8) == 0)
                    mark = true;
            }
            // Ordinary links are pushed too, so that each end tag pops the entry of its own link.
            m_links.push_back(mark);
            if (mark)
                ++m_hidden;
        }
        if (element == "br")
            Break(U'\n');
    }

    void End(const std::string& element) {
        if (element == "head" || element == "title" || element == "script" || element == "style") {
            // An end tag without its start must not take the count below zero, which would
            // unbalance later hiding.
            if (m_hidden > 0)
                --m_hidden;
        }
        if (element == "a" && !m_links.empty()) {
            if (m_links.back() && m_hidden > 0)
                --m_hidden;
            m_links.pop_back();
        }
        char32_t mark = 0;
        if (element != "br" && Ends(element, mark))
            Break(mark);
    }

    void Characters(std::string_view text) {
        if (m_hidden > 0)
            return;
        for (std::size_t i = 0; i < text.size() && !m_out.Full();) {
            const char32_t c = DecodeUtf8(text, i);
            if (c == kNoCodePoint)
                continue;
            // White space is only noted here and written before the next character, so "a \n b"
            // gives "a b", even when the text arrives over several calls. At the start of a line
            // m_started is false and the blank is dropped.
            if (c == U' ' || c == U'\n' || c == U'\r' || c == U'\t' || c == U'\f') {
                m_space = m_started;
                continue;
            }
            if (m_space)
                m_out.Append(U' ');
            m_space = false;
            m_started = true;
            m_out.Append(c);
        }
    }

private:
    // Nested or empty blocks add no blank lines: for "x" closed by both p and div, the first
    // writes "\n" and clears m_started, and the second returns early. A pending blank before the
    // mark is dropped.
    void Break(char32_t mark) {
        if (m_hidden > 0 || !m_started)
            return;
        m_out.Append(mark);
        m_space = false;
        m_started = mark == U'\t';  // a cell's blank is its tab; a line starts afresh
    }

    TextSink& m_out;
    int m_hidden = 0;
    std::vector<bool> m_links;  // whether each open link is a comment's mark
    bool m_space = false;       // white space seen since the last character
    bool m_started = false;     // a character since the last line break
};

void OnStart(void* context, const xmlChar* name, const xmlChar** attributes) {
    static_cast<HtmlText*>(context)->Start(Lower(name), attributes);
}

void OnEnd(void* context, const xmlChar* name) {
    static_cast<HtmlText*>(context)->End(Lower(name));
}

void OnCharacters(void* context, const xmlChar* text, int length) {
    static_cast<HtmlText*>(context)->Characters(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

void OnError(void*, const char*, ...) {}

struct ParserFree {
    void operator()(htmlParserCtxt* context) const {
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        htmlFreeParserCtxt(context);
    }
};

}  // namespace

struct WordHtmlText::Parser {
    explicit Parser(TextSink& out) : text(out) {}

    // Declared before the context, which keeps a pointer to it, so that the context is destroyed
    // first.
    HtmlText text;
    std::unique_ptr<htmlParserCtxt, ParserFree> context;
};

WordHtmlText::WordHtmlText(TextSink& out) : m_out(out), m_parser(std::make_unique<Parser>(out)) {
    static std::once_flag initialised;
    std::call_once(initialised, xmlInitParser);

    // Only the handlers below: no document tree, nothing loaded from outside.
    static const htmlSAXHandler handler = [] {
        htmlSAXHandler h;
        // Handlers left null are not called, so markup comments, for one, give no text.
        std::memset(&h, 0, sizeof h);
        h.startElement = OnStart;
        h.endElement = OnEnd;
        h.characters = OnCharacters;
        h.cdataBlock = OnCharacters;
        h.error = OnError;
        h.warning = OnError;
        return h;
    }();
    m_parser->context.reset(htmlCreatePushParserCtxt(const_cast<htmlSAXHandler*>(&handler),
                                                     &m_parser->text, nullptr, 0, nullptr,
                                                     XML_CHAR_ENCODING_UTF8));
    if (!m_parser->context)
        throw std::bad_alloc();
    htmlCtxtUseOptions(m_parser->context.get(), HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                                    HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER |
                                                    HTML_PARSE_NOBLANKS);
}

WordHtmlText::~WordHtmlText() = default;

void WordHtmlText::Read(std::string_view piece) {
    // A character split between pieces is joined here: with D0 at the end of one piece and 96 at
    // the start of the next, D0 waits in m_carry and then both are parsed together.
    std::string bytes = std::move(m_carry);
    bytes.append(piece);
    const std::size_t tail = IncompleteUtf8Tail(bytes);
    m_carry.assign(bytes, bytes.size() - tail, tail);
    bytes.resize(bytes.size() - tail);
    Parse(bytes, false);
}

void WordHtmlText::End() {
    Parse(std::exchange(m_carry, std::string()), true);
}

void WordHtmlText::Parse(const std::string& utf8, bool last) {
    // wvWare writes some characters (those outside the BMP) as bytes that are no UTF-8, and
    // libxml2 would read everything after the first such byte as Latin-1.
    const std::string clean = SanitizeUtf8(utf8);
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    // The sink is checked between chunks, so a full one stops the parsing within 1 MiB.
    for (std::size_t at = 0; at < clean.size() && !m_out.Full(); at += kChunk) {
        const std::size_t n = std::min(kChunk, clean.size() - at);
        htmlParseChunk(m_parser->context.get(), clean.data() + at, static_cast<int>(n), 0);
    }
    // Sent even when the sink is full or the input empty; it tells the parser that nothing
    // follows.
    if (last)
        htmlParseChunk(m_parser->context.get(), nullptr, 0, 1);
}

void ReadWordHtmlText(std::string_view html, TextSink& out) {
    WordHtmlText text(out);
    text.Read(html);
    text.End();
}

}  // namespace nemra
