#include "catalog/CatalogListing.h"

#include <cstring>
#include <new>

#include "catalog/FileError.h"
#include "catalog/FileIo.h"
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

void AppendRtfEscaped(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out.resize(start + text.size() * 4);  // the longest form of a byte is four characters
    char* p = out.data() + start;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '{' || c == '}') {
            *p++ = '\\';
            *p++ = ch;
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'z')) {
            *p++ = ch;
        } else {
            *p++ = '\\';
            *p++ = '\'';
            *p++ = kHex[c >> 4];
            *p++ = kHex[c & 0x0F];
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

// The RTF pieces write their line ends as "\r\n" themselves; escaped text holds none.
void RtfParagraph(std::string& out, std::string_view text) {
    out += "{\\f17\\lang1049\r\n";
    AppendRtfEscaped(out, text);
    out += "\r\n\\par\r\n}\r\n";
}

void RtfBegin(std::string& out, std::string_view title) {
    static const std::string header = TextMode(kRtfHeader);
    out += header;
    RtfParagraph(out, title);
    out += "\\pard\\plain \\widctlpar\\adjustright \\f17\\fs20\\lang1049\\cgrid\r\n";
}

void RtfRowBegin(std::string& out) {
    static const std::string prologue = TextMode(kRtfRowPrologue);
    out += prologue;
}

void RtfRow(std::string& out, std::string_view left, std::string_view right) {
    out += "{\\f17\\lang1049 ";
    AppendRtfEscaped(out, left);
    out += "\\cell ";
    AppendRtfEscaped(out, right);
    out += "\\cell }\\pard \r\n\\widctlpar\\intbl\\adjustright\r\n{\\f17\\lang1049 \\row }\r\n";
}

}  // namespace

std::string ListingName(std::string_view name) {
    std::string s(name);
    if (s.size() > 4 && (EndsWithNoCase(s, ".exe") || EndsWithNoCase(s, ".rar"))) {
        s.resize(s.size() - 4);
    }
    const std::size_t paren = s.find('(', 1);
    if (paren != std::string::npos)
        s.resize(paren);
    while (s.size() > 1 && s.back() == ' ')
        s.pop_back();
    return s;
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
    std::string out;
    AppendRtfEscaped(out, text);
    return out;
}

std::string TextListing(const Catalog& catalog, int* fileLines) {
    static const std::string heading = Utf8ToCp1251("\n Содержимое каталога: ");
    std::string text;
    int count = 0;
    for (std::size_t i = 1; i < catalog.folders.size(); ++i) {
        const CatalogFolder& folder = *catalog.folders[i];
        std::string line = heading + RelativePath(catalog, folder);
        if (!folder.Description().empty()) {
            line += ' ';
            if (folder.Description().front() == '(') {
                line += folder.Description();
            } else {
                line += '(';
                line += folder.Description();
                line += ')';
            }
        }
        line += "\n\n";
        AppendTextMode(text, Cp1251ToCp866(line));
        for (const CatalogFile* file : FilesInNameOrder(folder.files)) {
            line = ListingName(file->Name()) + ": [";
            for (std::size_t k = 0; k < file->Complexes().size(); ++k) {
                if (k != 0)
                    line += ", ";
                line += std::to_string(file->Complexes()[k]);
            }
            line += "] ";
            line += file->Description();
            line += '\n';
            AppendTextMode(text, Cp1251ToCp866(line));
            ++count;
        }
    }
    if (fileLines)
        *fileLines = count;
    return text;
}

std::string RtfListing(const Catalog& catalog) {
    static const std::string title = Utf8ToCp1251("Содержимое CD-ROM\n\"Сметрис Велтрона\"\n");
    static const std::string heading = Utf8ToCp1251("Содержимое каталога:");
    // Reserve what the rows take at most, so the text is not copied while it grows.
    std::size_t estimate = 4096;
    for (const CatalogFolder* folder : catalog.folders) {
        for (const CatalogFile& file : folder->files) {
            estimate += 640 + 4 * (file.Name().size() + file.Description().size());
        }
    }
    std::string rtf;
    rtf.reserve(estimate);
    RtfBegin(rtf, title);
    for (std::size_t i = 1; i < catalog.folders.size(); ++i) {
        const CatalogFolder& folder = *catalog.folders[i];
        if (folder.files.empty())
            continue;
        RtfParagraph(rtf, heading + " " + RelativePath(catalog, folder) + "\n");
        for (const CatalogFile* file : FilesInNameOrder(folder.files)) {
            RtfRowBegin(rtf);
            RtfRow(rtf, StripExe(file->Name()), file->Description());
        }
        rtf += "\\pard\\plain \r\n\\par\r\n\\fs20\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

// Memory running out while a listing is built skips it like a write that fails.
int WriteTextListing(const Catalog& catalog, const std::string& path) {
    int count = 0;
    try {
        WriteFileSafely(path, TextListing(catalog, &count));
    } catch (const FileError&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return count;
}

bool WriteRtfListing(const Catalog& catalog, const std::string& path) {
    try {
        WriteFileSafely(path, RtfListing(catalog));
    } catch (const FileError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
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
