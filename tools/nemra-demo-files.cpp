// Writes the documents of the demo library beside its catalog: for every catalogued file that
// is not marked missing, a document readable by a word processor (RTF content with the text
// of DemoTexts), a RAR archive holding such a document, or a self-extracting archive (".exe");
// a ".doc" or ".pdf" that SOURCE-DIR holds a real file for is copied from there. Usage:
//   nemra-demo-files CATALOG.nm LIBRARY-DIR SOURCE-DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "DemoTexts.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "support/RarWriter.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace {

namespace fs = std::filesystem;

// RTF with the Cyrillic text as \'xx escapes of code page 1251.
std::string Rtf(std::string_view title1251, std::string_view body1251) {
    auto escape = [](std::string_view text) {
        std::string out;
        // The byte must be unsigned: as a negative char it would fail the 0x80 test below and
        // reach the output unescaped.
        for (unsigned char c : text) {
            if (c == '\n') {
                // RTF readers ignore bare line breaks, so a paragraph needs \par; the newline
                // after it only ends the control word.
                out += "\\par\n";
            } else if (c == '\r') {
                // Dropped so that a CR LF pair gives one paragraph.
                continue;
            } else if (c == '\\' || c == '{' || c == '}') {
                // These three characters are RTF syntax and need a backslash to count as text.
                out += '\\';
                out += static_cast<char>(c);
            } else if (c >= 0x80) {
                static const char hex[] = "0123456789abcdef";
                out += "\\'";
                // High half first: the byte 0xC4 gives hex[12] and hex[4], written as \'c4.
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    };
    // The code page and font charset declared here must agree with the bytes being escaped. Sizes
    // are in half-points, so \fs32 is a 16-point title and \fs24 a 12-point body.
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New "
           "Roman;}}\n\\f0\\fs32\\b " +
           escape(title1251) + "\\b0\\par\n\\fs24 " + escape(body1251) + "\\par\n\\par " +
           escape(nemra::Utf8ToCp1251("Демонстрационный документ.")) + "\\par\n}\n";
}

// The real files in SOURCE-DIR, by the catalogued name (UTF-8) they stand for.
const std::pair<const char*, const char*> kCopied[] = {
    {"ГОСТ 21.501-93.doc", "gost-21-501-93.doc"},
    {"Огнестойкость строительных конструкций.pdf", "fire-resistance.pdf"},
};

std::string BaseName(const std::string& name) {
    // Only the last dot counts: "ГОСТ 21.501-93.doc" gives "ГОСТ 21.501-93".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps line ends as they are. If the file cannot be opened, the stream is already
    // in a failed state and the result is false.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: nemra-demo-files CATALOG.nm LIBRARY-DIR SOURCE-DIR\n";
        return 2;
    }
    nemra::Catalog catalog;
    try {
        nemra::LoadCatalog(argv[1], catalog);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    const fs::path library = argv[2];
    const fs::path sources = argv[3];
    for (nemra::CatalogFolder* folder : catalog.folders) {
        std::string relative;
        // Names are put in front while climbing, so C inside B becomes "C", then "B\C". The climb
        // stops at the folder without a parent and leaves its name out, so the library directory
        // itself stands for it.
        for (const nemra::CatalogFolder* f = folder; f->parent; f = f->parent)
            relative = std::string(f->Name()) + (relative.empty() ? "" : "\\" + relative);
        const fs::path dir = library / nemra::CatalogPathToNative(relative);
        std::error_code error;
        // This overload reports through the error code instead of throwing, and an existing
        // directory is no error, so the tool can run again over its own output.
        fs::create_directories(dir, error);
        for (const nemra::CatalogFile& file : folder->files) {
            if (file.IsMissing())
                continue;
            // Names on disk and in kCopied are UTF-8, while the catalog's own strings stay in code
            // page 1251 for Rtf.
            const std::string name = nemra::Cp1251ToUtf8(file.Name());
            const fs::path path = dir / name;
            const std::string_view text =
                DemoText(nemra::Cp1251ToUtf8(BaseName(std::string(file.Name()))));
            // A file without a demo text gets its catalog description as the body. That is already
            // in code page 1251, so only the demo text is converted.
            const std::string document =
                Rtf(file.Name(), text.empty() ? std::string(file.Description())
                                              : nemra::Utf8ToCp1251(std::string(text)));
            bool ok = true;
            const char* copied = nullptr;
            for (const auto& [catalogued, source] : kCopied) {
                if (name == catalogued)
                    copied = source;
            }
            // Checked before the extension, so a listed name gets its real file and not generated
            // content.
            if (copied) {
                fs::copy_file(sources / copied, path, fs::copy_options::overwrite_existing, error);
                // copy_file clears the code on success, so nothing left from creating the
                // directory counts here.
                ok = !error;
            } else if (nemra::EndsWithNoCase(file.Name(), ".rar") ||
                       nemra::EndsWithNoCase(file.Name(), ".exe")) {
                nemra::RarWriter rar;
                // The document inside takes the archive's base name: "X.rar" holds "X.DOC".
                const std::string inner =
                    nemra::Cp1251ToUtf8(BaseName(std::string(file.Name()))) + ".DOC";
                rar.AddFile("readme.txt", "Demo archive of the Nemra library.\r\n");
                rar.AddFile(inner, document);
                // Both kinds get the same contents; an .exe also gets a stub, set before the
                // archive is written.
                if (nemra::EndsWithNoCase(file.Name(), ".exe"))
                    rar.SetStub(nemra::RarWriter::SfxStub(0x200));
                ok = rar.WriteTo(path.string());
            } else {
                // Any other extension gets the RTF bytes under its catalogued name.
                ok = WriteFile(path, document);
            }
            if (!ok) {
                std::cerr << "cannot write " << path << '\n';
                // The first failure ends the run and leaves the files written so far in place.
                return 1;
            }
        }
    }
    return 0;
}
