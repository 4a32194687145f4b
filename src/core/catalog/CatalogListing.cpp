#include "catalog/CatalogListing.h"

#include <charconv>
#include <cstring>
#include <new>

#include "catalog/FileError.h"
#include "catalog/SafeFileWriter.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// The path of a folder below the root, without the root and without the final separator.
std::string RelativePath(const Catalog& catalog, const CatalogFolder& folder) {
    // Skips exactly what the root contributes to GetFullPath (its name and the separator
    // after it), also for a root whose name is empty or ends with a separator.
    const std::size_t skip = catalog.GetFullPath().size();
    std::string path = folder.GetFullPath();
    path.erase(0, std::min(skip, path.size()));
    if (!path.empty())
        path.pop_back();
    return path;
}

// Appends `text` as a text-mode stream writes it: every "\n" as "\r\n".
void AppendTextMode(std::string& out, std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const void* nl = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
        out.append(text.data() + start, end - start);
        if (!nl)
            break;
        out += "\r\n";
        start = end + 1;
    }
}

std::string TextMode(std::string_view text) {
    std::string out;
    AppendTextMode(out, text);
    return out;
}

const char kRtfHeader[] =
    "{\\rtf1\\ansi\\ansicpg1251\\uc1\n"
    "\\deff0\\deflang1033\\deflangfe1049\n"
    "\n"
    "{\\fonttbl\n"
    "{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}\n"
    "{\\f17\\froman\\fcharset204\\fprq2 Times New Roman Cyr;}\n"
    "}\n"
    "\n"
    "{\\colortbl;\n"
    "\\red0\\green0\\blue0;\n"
    "\\red0\\green0\\blue255;\n"
    "\\red0\\green255\\blue255;\n"
    "\\red0\\green255\\blue0;\n"
    "\\red255\\green0\\blue255;\n"
    "\\red255\\green0\\blue0;\n"
    "\\red255\\green255\\blue0;\n"
    "\\red255\\green255\\blue255;\n"
    "\\red0\\green0\\blue128;\n"
    "\\red0\\green128\\blue128;\n"
    "\\red0\\green128\\blue0;\n"
    "\\red128\\green0\\blue128;\n"
    "\\red128\\green0\\blue0;\n"
    "\\red128\\green128\\blue0;\n"
    "\\red128\\green128\\blue128;\n"
    "\\red192\\green192\\blue192;\n"
    "}\n"
    "\n"
    "{\\stylesheet\n"
    "{\\widctlpar\\adjustright \\fs20\\lang1024\\cgrid \\snext0 Normal;}\n"
    "{\\*\\cs10 \\additive Default Paragraph Font;}\n"
    "{\\s15\\qc\\widctlpar\\adjustright \\b\\cgrid \\sbasedon0 \\snext15 Title;}\n"
    "}\n"
    "\n"
    "{\\info\n"
    "{\\title Catalog}\n"
    "{\\author Nemra}\n"
    "{\\operator Nemra}\n"
    "{\\creatim\\yr2000\\mo9\\dy27\\hr16\\min55}\n"
    "{\\revtim\\yr2000\\mo9\\dy27\\hr16\\min57}\n"
    "{\\version1}\n"
    "{\\edmins2}\n"
    "{\\nofpages1}\n"
    "{\\nofwords0}\n"
    "{\\nofchars0}\n"
    "{\\*\\company Nemra}\n"
    "{\\nofcharsws0}\n"
    "{\\vern89}\n"
    "}\n"
    "\n"
    "\\paperw11906\\paperh16838\n"
    "\\widowctrl\\ftnbj\\aenddoc\\formshade\\viewkind4\\viewscale100\\pgbrdrhead\\pgbrdrfoot\n"
    "\\fet0\\sectd\n"
    "\\linex0\\headery709\\footery709\\colsx709\\endnhere\\sectdefaultcl \n"
    "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}\n"
    "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}\n"
    "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}\n"
    "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxta )}}\n"
    "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\n"
    "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\n"
    "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\n"
    "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\n"
    "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\n"
    "\\pard\\plain\n"
    "\n"
    "\\s15\\qc\\widctlpar\\adjustright\n"
    "\\b\\cgrid \n";

const char kRtfRowPrologue[] =
    "\\trowd\n"
    "\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10\n"
    "\\trbrdrl\\brdrs\\brdrw10\n"
    "\\trbrdrb\\brdrs\\brdrw10\n"
    "\\trbrdrr\\brdrs\\brdrw10\n"
    "\\trbrdrh\\brdrs\\brdrw10\n"
    "\\trbrdrv\\brdrs\\brdrw10\n"
    "\\clvertalt\\clbrdrt\\brdrs\\brdrw10\n"
    "\\clbrdrl\\brdrs\\brdrw10\n"
    "\\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\n"
    "\\brdrs\\brdrw10\n"
    "\\cltxlrtb\n"
    "\\cellx2694\\clvertalt\\clbrdrt\\brdrs\\brdrw10\n"
    "\\clbrdrl\\brdrs\\brdrw10\n"
    "\\clbrdrb\\brdrs\\brdrw10\n"
    "\\clbrdrr\\brdrs\\brdrw10\n"
    "\\cltxlrtb\n"
    "\\cellx8414\\pard\n"
    "\\widctlpar\\intbl\\adjustright\n";

// Every byte's RTF form, so a text is escaped by lookups rather than by tests per byte.
struct RtfEscapeTable {
    char form[256][4];  // the form of a byte, padded to four bytes
    unsigned char length[256];

    RtfEscapeTable() {
        static const char kHex[] = "0123456789abcdef";
        for (int b = 0; b < 256; ++b) {
            char* f = form[b];
            if (b == '\\' || b == '{' || b == '}') {
                f[0] = '\\';
                f[1] = static_cast<char>(b);
                length[b] = 2;
            } else if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'z')) {
                f[0] = static_cast<char>(b);
                length[b] = 1;
            } else {
                f[0] = '\\';
                f[1] = '\'';
                f[2] = kHex[b >> 4];
                f[3] = kHex[b & 0x0F];
                length[b] = 4;
            }
        }
    }
};

// Every catalog byte in code page 866, as the text listing holds it.
const unsigned char* OemTable() {
    static const std::string table = [] {
        std::string all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[static_cast<std::size_t>(b)] = static_cast<char>(b);
        return Cp1251ToCp866(all);
    }();
    return reinterpret_cast<const unsigned char*>(table.data());
}

// The longest RTF form of a byte.
constexpr std::size_t kRtfGrowth = 4;

// Writes the RTF form of `text` at `p`, which has room for kRtfGrowth bytes per byte of it
// (each form is stored as four bytes, so the room is never passed).
char* PutRtfEscaped(char* p, std::string_view text) {
    static const RtfEscapeTable table;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        std::memcpy(p, table.form[c], 4);
        p += table.length[c];
    }
    return p;
}

void PutRtfEscaped(BlockOutput& out, std::string_view text) {
    out.Commit(PutRtfEscaped(out.Room(kRtfGrowth * text.size()), text));
}

// Writes `text` at `p` in code page 866 as a text-mode stream writes it, every "\n" as "\r\n";
// `p` has room for two bytes per byte of it.
char* PutOem(char* p, std::string_view text) {
    const unsigned char* oem = OemTable();
    for (const char ch : text) {
        const unsigned char c = oem[static_cast<unsigned char>(ch)];
        if (c == '\n')
            *p++ = '\r';
        *p++ = static_cast<char>(c);
    }
    return p;
}

void PutOem(BlockOutput& out, std::string_view text) {
    out.Commit(PutOem(out.Room(2 * text.size()), text));
}

char* PutLiteral(char* p, std::string_view text) {
    if (!text.empty())
        std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The RTF pieces write their line ends as "\r\n" themselves; escaped text holds none.
void RtfParagraph(BlockOutput& out, std::string_view text) {
    out.Put("{\\f17\\lang1049\r\n");
    PutRtfEscaped(out, text);
    out.Put("\r\n\\par\r\n}\r\n");
}

void RtfBegin(BlockOutput& out, std::string_view title) {
    static const std::string header = TextMode(kRtfHeader);
    out.Put(header);
    RtfParagraph(out, title);
    out.Put("\\pard\\plain \\widctlpar\\adjustright \\f17\\fs20\\lang1049\\cgrid\r\n");
}

// The row prologue, then the two cells.
void RtfRow(BlockOutput& out, std::string_view left, std::string_view right) {
    static const std::string prologue = TextMode(kRtfRowPrologue) + "{\\f17\\lang1049 ";
    static constexpr std::string_view kMiddle = "\\cell ";
    static constexpr std::string_view kEnd =
        "\\cell }\\pard \r\n\\widctlpar\\intbl\\adjustright\r\n{\\f17\\lang1049 \\row }\r\n";
    char* p = out.Room(prologue.size() + kMiddle.size() + kEnd.size() +
                       kRtfGrowth * (left.size() + right.size()));
    p = PutLiteral(p, prologue);
    p = PutRtfEscaped(p, left);
    p = PutLiteral(p, kMiddle);
    p = PutRtfEscaped(p, right);
    out.Commit(PutLiteral(p, kEnd));
}

// One line of a file: its listing name, its complexes, its description.
void TextRow(BlockOutput& out, const CatalogFile& file) {
    const std::string_view name = ListingNameView(file.Name());
    const std::string_view description = file.Description();
    const ComplexView complexes = file.Complexes();
    // A complex takes at most 8 bytes: ", -32768".
    char* p = out.Room(2 * (name.size() + description.size()) + 8 * complexes.size() + 8);
    p = PutOem(p, name);
    p = PutLiteral(p, ": [");
    for (std::size_t k = 0; k < complexes.size(); ++k) {
        if (k != 0)
            p = PutLiteral(p, ", ");
        p = std::to_chars(p, p + 6, complexes[k]).ptr;
    }
    p = PutLiteral(p, "] ");
    p = PutOem(p, description);
    out.Commit(PutLiteral(p, "\r\n"));
}

// Appends to `text` what `write` hands its output, with room for `estimate` bytes first.
template <typename Write>
std::string Collect(std::size_t estimate, Write write) {
    std::string text;
    text.reserve(estimate);
    BlockOutput out([&text](std::string_view block) { text.append(block); });
    write(out);
    out.Flush();
    return text;
}

// Writes the listing to `path` safely, without flushing it to the disk (it is made again on
// every save and never read back). False, with the old file kept, when it cannot be written.
template <typename Write>
bool WriteListing(const std::string& path, Write write) {
    try {
        SafeFileWriter file(path);
        BlockOutput out([&file](std::string_view block) { file.Write(block); },
                        BlockOutput::Flushing::Background);
        write(out);
        out.Flush();
        file.Commit(SafeFileWriter::Durability::Cached);
    } catch (const FileError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// What the rows of every file take at most in a listing that spends `perFile` bytes on a row
// and `perByte` on each byte of a name or a description.
std::size_t Estimate(const Catalog& catalog, std::size_t perFile, std::size_t perByte) {
    std::size_t estimate = 4096;
    for (const CatalogFolder* folder : catalog.folders) {
        estimate += 1024;
        for (const CatalogFile& file : folder->files) {
            estimate += perFile + 8 * file.Complexes().size() +
                        perByte * (file.Name().size() + file.Description().size());
        }
    }
    return estimate;
}

}  // namespace

std::string_view ListingNameView(std::string_view name) {
    if (name.size() > 4 && (EndsWithNoCase(name, ".exe") || EndsWithNoCase(name, ".rar")))
        name.remove_suffix(4);
    const std::size_t paren = name.find('(', 1);
    if (paren != std::string_view::npos)
        name = name.substr(0, paren);
    while (name.size() > 1 && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

std::string ListingName(std::string_view name) {
    return std::string(ListingNameView(name));
}

std::string_view StripExeView(std::string_view name) {
    if (name.size() > 4 && EndsWithNoCase(name, ".exe"))
        name.remove_suffix(4);
    return name;
}

std::string StripExe(std::string_view name) {
    return std::string(StripExeView(name));
}

std::string RtfEscape(std::string_view text) {
    return Collect(kRtfGrowth * text.size(),
                   [text](BlockOutput& out) { PutRtfEscaped(out, text); });
}

int WriteTextListing(const Catalog& catalog, BlockOutput& out) {
    static const std::string heading = Utf8ToCp1251("\n Содержимое каталога: ");
    int count = 0;
    for (std::size_t i = 1; i < catalog.folders.size(); ++i) {
        const CatalogFolder& folder = *catalog.folders[i];
        PutOem(out, heading);
        PutOem(out, RelativePath(catalog, folder));
        const std::string_view description = folder.Description();
        if (!description.empty()) {
            const bool parenthesised = description.front() == '(';
            out.Put(parenthesised ? " " : " (");
            PutOem(out, description);
            if (!parenthesised)
                out.Put(")");
        }
        out.Put("\r\n\r\n");
        for (const CatalogFile* file : FilesInNameOrder(folder.files)) {
            TextRow(out, *file);
            ++count;
        }
    }
    return count;
}

void WriteRtfListing(const Catalog& catalog, BlockOutput& out) {
    static const std::string title = Utf8ToCp1251("Содержимое CD-ROM\n\"Сметрис Велтрона\"\n");
    static const std::string heading = Utf8ToCp1251("Содержимое каталога: ");
    RtfBegin(out, title);
    for (std::size_t i = 1; i < catalog.folders.size(); ++i) {
        const CatalogFolder& folder = *catalog.folders[i];
        if (folder.files.empty())
            continue;
        RtfParagraph(out, heading + RelativePath(catalog, folder) + "\n");
        for (const CatalogFile* file : FilesInNameOrder(folder.files))
            RtfRow(out, StripExeView(file->Name()), file->Description());
        out.Put("\\pard\\plain \r\n\\par\r\n\\fs20\r\n");
    }
    out.Put("}\r\n");
}

std::string TextListing(const Catalog& catalog, int* fileLines) {
    int count = 0;
    std::string text = Collect(Estimate(catalog, 16, 2),
                               [&](BlockOutput& out) { count = WriteTextListing(catalog, out); });
    if (fileLines)
        *fileLines = count;
    return text;
}

std::string RtfListing(const Catalog& catalog) {
    return Collect(Estimate(catalog, 640, kRtfGrowth),
                   [&](BlockOutput& out) { WriteRtfListing(catalog, out); });
}

int WriteTextListing(const Catalog& catalog, const std::string& path) {
    int count = 0;
    const bool written =
        WriteListing(path, [&](BlockOutput& out) { count = WriteTextListing(catalog, out); });
    return written ? count : 0;
}

bool WriteRtfListing(const Catalog& catalog, const std::string& path) {
    return WriteListing(path, [&](BlockOutput& out) { WriteRtfListing(catalog, out); });
}

std::string ListingPath(const std::string& catalogPath, std::string_view extension) {
    const std::size_t slash = catalogPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = catalogPath.rfind('.');
    std::string path = catalogPath;
    if (dot != std::string::npos && dot >= nameStart)
        path.resize(dot);
    path += extension;
    return path;
}

}  // namespace nemra
