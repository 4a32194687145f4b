// Writes the documents of the demo library beside its catalog: for every catalogued file that
// is not marked missing, a document readable by a word processor (RTF content), a RAR archive
// holding such a document, or a self-extracting archive (".exe"). Usage:
//   nemra-demo-files CATALOG.nm LIBRARY-DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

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
        for (unsigned char c : text) {
            if (c == '\n') {
                out += "\\par\n";
            } else if (c == '\r') {
                continue;
            } else if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c >= 0x80) {
                static const char hex[] = "0123456789abcdef";
                out += "\\'";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    };
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New "
           "Roman;}}\n\\f0\\fs32\\b " +
           escape(title1251) + "\\b0\\par\n\\fs24 " + escape(body1251) + "\\par\n\\par " +
           escape(nemra::Utf8ToCp1251("Демонстрационный документ.")) + "\\par\n}\n";
}

std::string BaseName(std::string_view name) {
    return std::string(name.substr(0, name.rfind('.')));
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: nemra-demo-files CATALOG.nm LIBRARY-DIR\n";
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
    for (nemra::CatalogFolder* folder : catalog.folders) {
        std::string relative;
        for (const nemra::CatalogFolder* f = folder; f->parent; f = f->parent)
            relative = std::string(f->Name()) + (relative.empty() ? "" : "\\" + relative);
        const fs::path dir = library / nemra::CatalogPathToNative(relative);
        std::error_code error;
        fs::create_directories(dir, error);
        for (const nemra::CatalogFile& file : folder->files) {
            if (file.IsMissing())
                continue;
            const fs::path path = dir / nemra::Cp1251ToUtf8(file.Name());
            const std::string document = Rtf(file.Name(), file.Description());
            bool ok = true;
            if (nemra::EndsWithNoCase(file.Name(), ".rar") ||
                nemra::EndsWithNoCase(file.Name(), ".exe")) {
                nemra::RarWriter rar;
                const std::string inner = nemra::Cp1251ToUtf8(BaseName(file.Name())) + ".DOC";
                rar.AddFile("readme.txt", "Demo archive of the Nemra library.\r\n");
                rar.AddFile(inner, document);
                if (nemra::EndsWithNoCase(file.Name(), ".exe"))
                    rar.SetStub(nemra::RarWriter::SfxStub(0x200));
                ok = rar.WriteTo(path.string());
            } else {
                ok = WriteFile(path, document);
            }
            if (!ok) {
                std::cerr << "cannot write " << path << '\n';
                return 1;
            }
        }
    }
    return 0;
}
