// Any bytes as a query over the content index, against any documents: the Xapian query must
// find exactly the documents the catalog search's own evaluation finds (a word matches a
// document holding its terms at consecutive positions, a word with no term every document),
// and a query that is not refused must stay within the depth bound, so that Xapian never
// recurses deeper than it.
//
// Input: the first byte gives the query's length (modulo what is left); the query follows
// (code page 1251); the rest is the documents, one a line, at most 64 of them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xapian.h>

#include "FuzzCheck.h"
#include "QueryInput.h"
#include "index/IndexError.h"
#include "index/IndexSchema.h"
#include "index/TextQuery.h"
#include "list/SearchQuery.h"
#include "text/Encoding.h"

namespace {

using Placed = std::map<Xapian::termpos, std::string>;

Placed TermsByPosition(const Xapian::Document& document) {
    Placed placed;
    for (auto t = document.termlist_begin(); t != document.termlist_end(); ++t) {
        for (auto p = t.positionlist_begin(); p != t.positionlist_end(); ++p)
            placed[*p] = *t;
    }
    return placed;
}

bool HoldsRun(const Placed& document, const std::vector<std::string>& terms) {
    if (terms.empty())
        return true;
    for (const auto& [position, term] : document) {
        bool run = true;
        for (std::size_t k = 0; k < terms.size() && run; ++k) {
            const auto at = document.find(position + static_cast<Xapian::termpos>(k));
            run = at != document.end() && at->second == terms[k];
        }
        if (run)
            return true;
    }
    return false;
}

// The depth of a Xapian query tree, a phrase counted as one level like a term.
std::size_t Depth(const Xapian::Query& query) {
    if (query.get_type() == Xapian::Query::OP_PHRASE)
        return 1;
    std::size_t deepest = 0;
    for (std::size_t i = 0; i < query.get_num_subqueries(); ++i)
        deepest = std::max(deepest, Depth(query.get_subquery(i)));
    return deepest + 1;
}

void Check(const nemra::SearchQuery& query, Xapian::Database& db,
           const std::vector<Placed>& documents) {
    nemra::TextQuery text;
    try {
        text = nemra::MakeTextQuery(query);
    } catch (const nemra::IndexError& e) {
        nemra::FuzzCheck(e.GetKind() == nemra::IndexError::Kind::QueryTooLarge);
        return;
    }
    nemra::FuzzCheck(Depth(text.query) <= nemra::kMaxTextQueryDepth + 1);

    const std::uint64_t all =
        documents.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << documents.size()) - 1;
    std::vector<std::uint64_t> stack;
    const std::uint64_t expected = query.Evaluate(
        [&](std::size_t i) {
            const std::vector<std::string> terms =
                nemra::TextTerms(nemra::Cp1251ToUtf8(query.postfix[i].text));
            std::uint64_t lanes = 0;
            for (std::size_t d = 0; d < documents.size(); ++d) {
                if (HoldsRun(documents[d], terms))
                    lanes |= std::uint64_t{1} << d;
            }
            return lanes;
        },
        all, stack);

    Xapian::Enquire enquire(db);
    enquire.set_query(text.query);
    const Xapian::MSet matches = enquire.get_mset(0, db.get_doccount(), db.get_doccount());
    std::uint64_t found = 0;
    for (auto it = matches.begin(); it != matches.end(); ++it)
        found |= std::uint64_t{1} << (*it - 1);
    nemra::FuzzCheck(found == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<nemra::QueryInput> input = nemra::SplitQueryInput(data, size);
    if (!input)
        return 0;
    const std::string_view rawQuery = input->query;
    std::string_view rest = input->text;

    Xapian::WritableDatabase db(std::string(), Xapian::DB_BACKEND_INMEMORY);
    Xapian::TermGenerator generator = nemra::index_schema::MakeTermGenerator();
    std::vector<Placed> documents;
    while (documents.size() < 64) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        Xapian::Document document;
        generator.set_document(document);
        generator.index_text(nemra::Cp1251ToUtf8(rest.substr(0, end)));
        db.add_document(document);
        documents.push_back(TermsByPosition(document));
        if (end == rest.size())
            break;
        rest.remove_prefix(end + 1);
    }

    nemra::SearchQuery query;
    query.Parse(rawQuery);
    Check(query, db, documents);

    Check(nemra::ArbitraryPostfix(rawQuery), db, documents);
    return 0;
}
