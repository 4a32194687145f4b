// Any bytes as a query, evaluated against any text: parsing and evaluation must stay inside
// their storage, every word of the query must reach the postfix, no operator of the postfix
// may lack an operand, and the batch matcher must agree with EntryMatches on every entry.
//
// Input: the first byte gives the query's length (modulo what is left); the query follows;
// the rest is the text, cut into entries at "\n", each entry's name and description cut at
// the first "\t".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "QueryInput.h"
#include "catalog/CatalogFolder.h"
#include "list/CatalogMatcher.h"
#include "list/EntryMatches.h"
#include "list/MatchText.h"
#include "list/SearchQuery.h"
#include "text/CaseFolding.h"

namespace {

// The entries of `text` as the files of `folder`.
void AddEntries(nemra::CatalogFolder& folder, std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        nemra::CatalogFile& file = folder.AddFile(line.substr(0, tab));
        if (tab != std::string_view::npos)
            folder.SetDescription(file, line.substr(tab + 1));
        start = end + 1;
    }
}

void CheckMatcher(const nemra::SearchQuery& query, const nemra::CatalogFiles& entries) {
    nemra::CatalogMatcher matcher(query);
    for (const nemra::CatalogFile& e : entries)
        matcher.Add(e);
    const std::vector<std::uint64_t>& bits = matcher.Evaluate();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (nemra::CatalogMatcher::IsSet(bits, i) != nemra::EntryMatches(query, entries[i])) {
            std::abort();
        }
    }
}

// What the user typed is never dropped: the words and phrases of the postfix are those of
// the query. And every operator left finds its operands, so evaluation ignores none.
void CheckPostfix(std::string_view query, const nemra::SearchQuery& parsed) {
    std::vector<std::string> typed;
    std::size_t cursor = 0;
    std::string text;
    for (nemra::TokenKind kind;
         (kind = nemra::SearchQuery::NextToken(query, cursor, text)) != nemra::TOKEN_END;) {
        if (kind == nemra::TOKEN_WORD)
            typed.push_back(text);
    }
    std::vector<std::string> kept;
    std::size_t depth = 0;
    for (const nemra::Token& token : parsed.postfix) {
        switch (token.kind) {
            case nemra::TOKEN_WORD:
                kept.push_back(token.text);
                ++depth;
                break;
            case nemra::TOKEN_NOT:
                nemra::FuzzCheck(depth >= 1);
                break;
            case nemra::TOKEN_AND:
            case nemra::TOKEN_OR:
                nemra::FuzzCheck(depth >= 2);
                --depth;
                break;
            default:
                nemra::FuzzCheck(token.kind == nemra::TOKEN_CLOSE);
                break;
        }
    }
    std::sort(typed.begin(), typed.end());
    std::sort(kept.begin(), kept.end());
    nemra::FuzzCheck(typed == kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<nemra::QueryInput> input = nemra::SplitQueryInput(data, size);
    if (!input)
        return 0;
    const std::string_view rawQuery = input->query;
    const std::string_view text = input->text;

    nemra::SearchQuery query;
    const std::string foldedQuery = nemra::ToSearchFoldedCp1251(rawQuery);
    query.Parse(rawQuery);
    CheckPostfix(foldedQuery, query);
    const std::string folded = nemra::ToSearchFoldedCp1251(text);
    (void)query.Matches(folded);
    nemra::CatalogFolder folder;
    AddEntries(folder, text);
    const nemra::CatalogFiles& entries = folder.files;
    CheckMatcher(query, entries);

    const nemra::SearchQuery arbitrary = nemra::ArbitraryPostfix(rawQuery);
    (void)arbitrary.Matches(folded);
    CheckMatcher(arbitrary, entries);
    return 0;
}
