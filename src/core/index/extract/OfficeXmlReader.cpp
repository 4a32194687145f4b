#include "index/extract/OfficeXmlReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "catalog/InputFile.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/TextSink.h"

namespace nemra {
namespace {

// Markup a document may unpack to, against the text it gives: a floor for the styles and
// declarations before the body, then per byte of text kept more than even documents of many
// small table cells have, so that only markup with next to no text in it (a part that unpacks
// to gigabytes of tags) stops the reading early. The document's read bound holds above both.
constexpr std::uint64_t kXmlBytesFloor = std::uint64_t{32} << 20;
constexpr std::uint64_t kXmlBytesPerTextByte = 128;
// Bytes of the zip archive read at a time.
constexpr std::size_t kZipBlockBytes = std::size_t{64} << 10;

constexpr std::string_view kWordMain =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
// A drawing (a text box) comes twice: as itself and as a fallback for older readers.
constexpr std::string_view kMarkupCompatibility =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view kOdfText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kOdfOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kOdfStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";

enum class Dialect { Word, OpenDocument };

std::string_view View(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// The headers and footers of an OpenDocument's master pages (in styles.xml), which hold text
// as the body does.
bool IsOdfHeaderOrFooter(std::string_view name, std::string_view uri) {
    return uri == kOdfStyle &&
           (name == "header" || name == "footer" || name == "header-left" ||
            name == "footer-left" || name == "header-first" || name == "footer-first");
}

// The parts of a .docx that hold its text: the body, the notes, the headers and the footers
// ("word/header1.xml", ...).
bool IsWordTextPart(std::string_view name) {
    if (name == "word/document.xml" || name == "word/footnotes.xml" || name == "word/endnotes.xml")
        return true;
    for (std::string_view kind : {"word/header", "word/footer"}) {
        if (name.size() > kind.size() + 4 && name.substr(0, kind.size()) == kind &&
            name.substr(name.size() - 4) == ".xml" &&
            name.find('/', kind.size()) == std::string_view::npos)
            return true;
    }
    return false;
}

// The text of one XML part, gathered from the parser's events.
class PartText {
public:
    PartText(Dialect dialect, TextSink& out) : m_dialect(dialect), m_out(out) {}

    void Start(std::string_view name, std::string_view uri, int attributeCount,
               const xmlChar** attributes) {
        if (m_dialect == Dialect::Word) {
            if (uri == kMarkupCompatibility && name == "Fallback")
                ++m_hidden;
            if (uri != kWordMain && uri != kWordStrict)
                return;
            if (name == "t")
                ++m_inText;
            else if (name == "delText" || name == "instrText")
                ++m_hidden;
            else if (name == "tab")
                Put(U'\t');
            else if (name == "br" || name == "cr")
                Put(U'\n');
            else if (name == "noBreakHyphen")
                Put(U'-');
            return;
        }
        if ((uri == kOdfOffice && name == "body") || IsOdfHeaderOrFooter(name, uri))
            ++m_inText;
        if (uri == kOdfOffice && name == "annotation")
            ++m_hidden;
        if (uri != kOdfText)
            return;
        if (name == "tracked-changes" || name == "note-citation")
            ++m_hidden;
        else if (name == "tab")
            Put(U'\t');
        else if (name == "line-break")
            Put(U'\n');
        else if (name == "s")
            Spaces(attributeCount, attributes);
        else if (name == "note-body")
            Put(U' ');  // the note is set apart from the word it stands after
    }

    void End(std::string_view name, std::string_view uri) {
        if (m_dialect == Dialect::Word) {
            if (uri == kMarkupCompatibility && name == "Fallback" && m_hidden > 0)
                --m_hidden;
            if (uri != kWordMain && uri != kWordStrict)
                return;
            if (name == "t" && m_inText > 0)
                --m_inText;
            else if ((name == "delText" || name == "instrText") && m_hidden > 0)
                --m_hidden;
            else if (name == "p")
                m_out.Append(U'\n');
            return;
        }
        if (((uri == kOdfOffice && name == "body") || IsOdfHeaderOrFooter(name, uri)) &&
            m_inText > 0)
            --m_inText;
        if (uri == kOdfOffice && name == "annotation" && m_hidden > 0)
            --m_hidden;
        if (uri != kOdfText)
            return;
        if ((name == "tracked-changes" || name == "note-citation") && m_hidden > 0)
            --m_hidden;
        else if (name == "p" || name == "h")
            Put(U'\n');
    }

    void Characters(std::string_view text) {
        if (m_inText > 0 && m_hidden == 0)
            m_out.AppendUtf8(text);
    }

private:
    void Put(char32_t c) {
        if (m_hidden == 0)
            m_out.Append(c);
    }

    // <text:s text:c="N"/>: N spaces, at most a line's worth.
    void Spaces(int attributeCount, const xmlChar** attributes) {
        long count = 1;
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** a = attributes + 5 * i;  // name, prefix, URI, value, value end
            if (View(a[0]) == "c" && View(a[2]) == kOdfText) {
                const std::string value(reinterpret_cast<const char*>(a[3]),
                                        static_cast<std::size_t>(a[4] - a[3]));
                count = std::strtol(value.c_str(), nullptr, 10);
            }
        }
        for (long i = 0; i < count && i < 80 && m_inText > 0; ++i)
            Put(U' ');
    }

    Dialect m_dialect;
    TextSink& m_out;
    int m_inText = 0;
    int m_hidden = 0;
};

void OnStart(void* context, const xmlChar* name, const xmlChar*, const xmlChar* uri, int,
             const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    static_cast<PartText*>(context)->Start(View(name), View(uri), attributeCount, attributes);
}

void OnEnd(void* context, const xmlChar* name, const xmlChar*, const xmlChar* uri) {
    static_cast<PartText*>(context)->End(View(name), View(uri));
}

void OnCharacters(void* context, const xmlChar* text, int length) {
    static_cast<PartText*>(context)->Characters(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

// Errors are told by the parser's result; nothing goes to stderr.
void OnError(void*, xmlError*) {}

struct ParserFree {
    void operator()(xmlParserCtxt* context) const {
        // A part that declares entities gets a document of libxml2's own to hold them, even
        // with no tree built; it is the parser's to free, but the parser does not.
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
};

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};

// libarchive's message, which some failures do not set.
std::string ArchiveMessage(archive* zip) {
    if (const char* message = archive_error_string(zip))
        return message;
    if (archive_errno(zip) > 0)
        return std::generic_category().message(archive_errno(zip));
    return "no reason given";
}

// The zip archive read through the descriptor that was checked, by offset, so that libarchive
// never opens anything by name.
struct ZipInput {
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::vector<char> block = std::vector<char>(kZipBlockBytes);
};

la_ssize_t ReadZip(archive* zip, void* data, const void** buffer) {
    auto& input = *static_cast<ZipInput*>(data);
    while (true) {
        const ssize_t n = ::pread(input.fd, input.block.data(), input.block.size(),
                                  static_cast<off_t>(input.offset));
        if (n >= 0) {
            input.offset += static_cast<std::uint64_t>(n);
            *buffer = input.block.data();
            return n;
        }
        if (errno != EINTR) {
            archive_set_error(zip, errno, "%s", std::strerror(errno));
            return -1;
        }
    }
}

la_int64_t SeekZip(archive*, void* data, la_int64_t offset, int whence) {
    auto& input = *static_cast<ZipInput*>(data);
    const la_int64_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? static_cast<la_int64_t>(input.offset)
                                                 : static_cast<la_int64_t>(input.size);
    if (offset < -base)
        return ARCHIVE_FATAL;
    input.offset = static_cast<std::uint64_t>(base + offset);
    return static_cast<la_int64_t>(input.offset);
}

la_int64_t SkipZip(archive*, void* data, la_int64_t request) {
    auto& input = *static_cast<ZipInput*>(data);
    if (request <= 0)
        return 0;
    const std::uint64_t left = input.offset < input.size ? input.size - input.offset : 0;
    const std::uint64_t step = std::min(static_cast<std::uint64_t>(request), left);
    input.offset += step;
    return static_cast<la_int64_t>(step);
}

// Markup read so far, against what may be read.
struct MarkupBudget {
    std::uint64_t maxReadBytes = 0;
    std::uint64_t read = 0;

    bool Allows(std::size_t more, const TextSink& out) const {
        const std::uint64_t byText = kXmlBytesFloor + kXmlBytesPerTextByte * out.Text().size();
        return read + more <= std::min(maxReadBytes, byText);
    }
};

// Parses the current entry of `zip` as it is unpacked. False for broken XML.
bool ParsePart(archive* zip, Dialect dialect, MarkupBudget& budget, TextSink& out) {
    // Only the handlers below: no document tree, no entity declarations, nothing loaded from
    // outside.
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = OnStart;
    handler.endElementNs = OnEnd;
    handler.characters = OnCharacters;
    handler.cdataBlock = OnCharacters;
    handler.serror = OnError;

    PartText part(dialect, out);
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(
        xmlCreatePushParserCtxt(&handler, &part, nullptr, 0, nullptr));
    if (!parser)
        throw std::bad_alloc();
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);

    std::vector<char> block(std::size_t{64} << 10);
    while (!out.Full()) {
        const la_ssize_t n = archive_read_data(zip, block.data(), block.size());
        if (n < 0)
            throw ExtractFailure(ExtractStatus::Damaged, "broken archive: " + ArchiveMessage(zip));
        if (!budget.Allows(static_cast<std::size_t>(n), out)) {
            out.MarkCutOff("read stopped after " + std::to_string(budget.read) +
                           " bytes of markup");
            return true;
        }
        budget.read += static_cast<std::uint64_t>(n);
        xmlParseChunk(parser.get(), block.data(), static_cast<int>(n), n == 0);
        if (!parser->wellFormed)
            return false;
        if (n == 0)
            return true;
    }
    return true;
}

}  // namespace

void ReadOfficeXmlText(InputFile& file, std::uint64_t maxReadBytes, TextSink& out) {
    static std::once_flag initialised;
    std::call_once(initialised, xmlInitParser);

    std::unique_ptr<archive, ArchiveFree> zip(archive_read_new());
    if (!zip)
        throw std::bad_alloc();
    archive_read_support_format_zip(zip.get());
    ZipInput input;
    input.fd = file.Descriptor();
    input.size = file.Size();
    archive_read_set_read_callback(zip.get(), ReadZip);
    archive_read_set_seek_callback(zip.get(), SeekZip);
    archive_read_set_skip_callback(zip.get(), SkipZip);
    archive_read_set_callback_data(zip.get(), &input);
    if (archive_read_open1(zip.get()) != ARCHIVE_OK)
        throw ExtractFailure(ExtractStatus::Damaged,
                             "broken archive: " + ArchiveMessage(zip.get()));
    bool found = false;
    MarkupBudget budget;
    budget.maxReadBytes = maxReadBytes;
    archive_entry* entry = nullptr;
    while (!out.Full()) {
        const int status = archive_read_next_header(zip.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN) {
            throw ExtractFailure(ExtractStatus::Damaged,
                                 "broken archive: " + ArchiveMessage(zip.get()));
        }
        const std::string_view name =
            View(reinterpret_cast<const xmlChar*>(archive_entry_pathname(entry)));
        Dialect dialect;
        if (IsWordTextPart(name))
            dialect = Dialect::Word;
        else if (name == "content.xml" || name == "styles.xml")
            dialect = Dialect::OpenDocument;
        else
            continue;
        found = found || name == "word/document.xml" || name == "content.xml";
        const std::string partName(name);
        if (!ParsePart(zip.get(), dialect, budget, out))
            throw ExtractFailure(ExtractStatus::Damaged, "broken XML in " + partName);
        out.Append(U'\n');
    }
    if (!found && !out.Full()) {
        throw ExtractFailure(ExtractStatus::Unsupported,
                             "a zip archive that is neither a .docx nor an .odt document");
    }
}

}  // namespace nemra
