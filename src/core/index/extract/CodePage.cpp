/*
 * Builds a table for each listed code page on the first call of ByNumber, which then searches the
 * list by number.
 */
#include "index/extract/CodePage.h"

#include <memory>
#include <utility>
#include <vector>

#include "text/Encoding.h"

namespace nemra {

CodePage::CodePage(const char* iconvName) {
    SingleByteToUnicode(iconvName, m_table);  // a page iconv does not know maps no byte
}

const CodePage* CodePage::ByNumber(int number) {
    // A static local is initialised once even when several threads arrive together, and the
    // finished list is const, so the pointers handed out stay valid until the program exits.
    static const auto pages = [] {
        static const std::pair<int, const char*> kNames[] = {
            {437, "CP437"},   {850, "CP850"},       {866, "CP866"},    {874, "CP874"},
            {1250, "CP1250"}, {1251, "CP1251"},     {1252, "CP1252"},  {1253, "CP1253"},
            {1254, "CP1254"}, {1255, "CP1255"},     {1256, "CP1256"},  {1257, "CP1257"},
            {1258, "CP1258"}, {10000, "MACINTOSH"}, {20866, "KOI8-R"},
        };
        std::vector<std::pair<int, std::unique_ptr<CodePage>>> built;
        // The constructor is private, so std::make_unique could not call it.
        for (const auto& [n, name] : kNames)
            built.emplace_back(n, std::unique_ptr<CodePage>(new CodePage(name)));
        return built;
    }();
    for (const auto& [n, page] : pages) {
        if (n == number)
            return page.get();
    }
    return nullptr;
}

}  // namespace nemra
