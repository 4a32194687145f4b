#include "web/PageApi.h"

#include <algorithm>
#include <atomic>

#include "catalog/CatalogListing.h"
#include "index/CatalogTextSearch.h"
#include "index/ContentIndex.h"
#include "index/DocumentText.h"
#include "index/IndexError.h"
#include "index/IndexSource.h"
#include "index/NextTextMatch.h"
#include "index/TextMarks.h"
#include "list/CatalogSearch.h"
#include "list/FileImage.h"
#include "list/FilesOfComplex.h"
#include "list/NextMatch.h"
#include "list/RowOrder.h"
#include "list/SearchText.h"
#include "present/DocumentMessages.h"
#include "present/IndexMessages.h"
#include "present/NextMatchStart.h"
#include "present/SearchMessages.h"
#include "present/ServerMessages.h"
#include "present/Titles.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "tree/FolderImage.h"
#include "web/CatalogAddress.h"
#include "web/JsonWriter.h"
#include "web/Responses.h"
#include "web/UrlText.h"

namespace nemra::web {
namespace {

constexpr std::size_t kDefaultPageRows = 200;
constexpr std::size_t kDefaultTextPageRows = 20;

int ImageNumber(StripImage image) {
    return static_cast<int>(image);
}

void WriteFolderItem(JsonWriter& out, const CatalogFolder& folder, const std::string& name) {
    out.BeginObject()
        .Key("name")
        .String(name)
        .Key("path")
        .String(FolderAddress(folder))
        .Key("image")
        .Number(ImageNumber(FolderImage(folder)))
        .Key("hasChildren")
        .Bool(!folder.children.empty())
        .EndObject();
}

// The fields of one row of the file list, into an open object. `folderAddress` is the
// folder's address path, made once for the rows of one folder.
void WriteFileFields(JsonWriter& out, const CatalogFile& file, const std::string& folderAddress) {
    out.Key("name")
        .String1251(StripExeView(file.Name()))
        .Key("description")
        .String1251(file.Description())
        .Key("image")
        .Number(ImageNumber(FileImage(file)))
        .Key("path")
        .String(folderAddress + PercentEncodeName(Cp1251ToUtf8(file.Name())));
}

void WriteFileRow(JsonWriter& out, const CatalogFile& file, const std::string& folderAddress) {
    out.BeginObject();
    WriteFileFields(out, file, folderAddress);
    out.EndObject();
}

// Rows of references from many folders; each folder's address is made once.
class RowWriter {
public:
    explicit RowWriter(JsonWriter& out) : m_out(out) {}
    void Write(const FileRef& ref) {
        const CatalogFile* file = ref.File();
        if (!file)
            return;
        if (ref.folder != m_folder) {
            m_folder = ref.folder;
            m_address = FolderAddress(*m_folder);
        }
        WriteFileRow(m_out, *file, m_address);
    }

private:
    JsonWriter& m_out;
    const CatalogFolder* m_folder = nullptr;
    std::string m_address;
};

HttpResponse Cached(std::shared_ptr<const std::string> body) {
    HttpResponse response = JsonResponse(200, std::string());
    response.sharedBody = std::move(body);
    return response;
}

// The search text of a route in code page 1251, trimmed and checked as the window checks it.
std::optional<std::string> CheckedText(const Route& route) {
    std::string text = Utf8ToCp1251(route.query);
    if (!CheckSearchText(text))
        return std::nullopt;
    return text;
}

void WriteSnippet(JsonWriter& out, const TextSnippet& snippet) {
    // Plain runs and matched runs in turn, so the page sets each as text of its own.
    out.BeginArray();
    std::size_t at = 0;
    for (const auto& [first, last] : snippet.emphasis) {
        if (first < at || last > snippet.text.size() || first > last)
            continue;
        if (first > at)
            out.BeginArray().String(snippet.text.substr(at, first - at)).Bool(false).EndArray();
        out.BeginArray().String(snippet.text.substr(first, last - first)).Bool(true).EndArray();
        at = last;
    }
    if (at < snippet.text.size())
        out.BeginArray().String(snippet.text.substr(at)).Bool(false).EndArray();
    out.EndArray();
}

// The key of a search's or a step's answer in the cache. The answers a request for a long
// one may wait for (RequestHandler) are found by the same keys as those made here.
std::string CacheKey(const Route& route, const std::string& text) {
    std::string key(1, route.kind == RouteKind::ApiSearch ? 's' : 'n');
    key += route.text ? "t|" : "c|";
    key += std::to_string(route.from) + "|" + std::to_string(route.count) + "|";
    if (route.after) {
        key += route.after->folder ? "F" : "f";
        for (const std::string& name : route.after->names)
            key += PercentEncodeName(name) + "/";
    }
    key += "|" + text;
    return key;
}

std::string ComplexKey(int number) {
    return "x|" + std::to_string(number);
}

// The text as searched, and the form in which texts equal ignoring case are one entry of the
// search history.
void WriteSearchHead(JsonWriter& out, const std::string& text) {
    out.BeginObject().Key("query").String1251(text).Key("key").String1251(ToLowerCp1251(text));
}

// Counts the catalog searches running at once.
class RunningSearch {
public:
    RunningSearch() : m_others(s_running.fetch_add(1)) {}
    ~RunningSearch() { s_running.fetch_sub(1); }
    RunningSearch(const RunningSearch&) = delete;
    RunningSearch& operator=(const RunningSearch&) = delete;
    int Others() const { return m_others; }

private:
    static inline std::atomic<int> s_running{0};
    int m_others;
};

// A query the index may not take is the reader's to change (its message names no path); any
// other failure of the index is the server's, said without the index's place.
HttpResponse IndexFailure(const Library& library, const IndexError& error) {
    if (error.GetKind() == IndexError::Kind::QueryTooLarge)
        return ErrorResponse(400, IndexSearchFailureMessage({}, error), true);
    const std::string& path = library.IndexPath();
    return ErrorResponse(503, IndexUnreadableMessage(path.substr(path.rfind('/') + 1), error),
                         true);
}

HttpResponse NoIndex() {
    return ErrorResponse(404, NoContentIndexMessage(), true);
}

// What the page has selected, by the address it sends: a file's (the selected row) or a
// folder's (the tree's current folder, with no row selected). `row` is set for a file the
// catalog has; a file it no longer has stands for its folder, as a row whose file is gone.
void Selection(const Catalog& catalog, const AddressPath& after, std::optional<FileRef>& row,
               const CatalogFolder*& folder) {
    folder = nullptr;
    if (after.folder) {
        folder = FindFolder(catalog, after.names);
        return;
    }
    CatalogFolder* holder = nullptr;
    const CatalogFile* file = nullptr;
    if (FindFile(catalog, after.names, holder, file)) {
        row = FileRef(holder, static_cast<std::size_t>(file - holder->files.data()));
        return;
    }
    if (!after.names.empty())
        folder = FindFolder(catalog,
                            std::vector<std::string>(after.names.begin(), after.names.end() - 1));
}

void WriteFound(JsonWriter& out, const CatalogFolder& folder, const CatalogFile* file) {
    out.Key("found").Bool(true).Key("folder").String(FolderAddress(folder)).Key("file");
    if (file)
        out.String(FileAddress(folder, file->Name()));
    else
        out.Null();
}

// The answer to a search or a step of one, refused before anything runs when the text is too
// short or no index is there to search. `make(text, failure)` gives the body, or null with
// `failure` set for an answer not to keep.
template <typename Make>
HttpResponse SearchAnswer(const Library& library, const Route& route, Make make) {
    const std::optional<std::string> text = CheckedText(route);
    if (!text)
        return ErrorResponse(400, SearchTextTooShortMessage(), true);
    if (route.text && !library.HasIndex())
        return NoIndex();
    std::optional<HttpResponse> failure;
    const std::shared_ptr<const std::string> body =
        library.Cache().FindOrMake(CacheKey(route, *text), [&] { return make(*text, failure); });
    return body ? Cached(body) : std::move(*failure);
}

}  // namespace

HttpResponse PageApi::Info(const Library& library) {
    const Catalog& catalog = library.GetCatalog();
    JsonWriter out;
    std::string applicationPart = ProgramTitle();
    const std::string caption = WindowCaption(TitlesOf(catalog), applicationPart);
    out.BeginObject().Key("caption").String(caption).Key("root");
    WriteFolderItem(out, catalog, LibraryName(library.Directory()));
    out.Key("index").Bool(library.HasIndex());
    out.Key("documents").Number(static_cast<std::int64_t>(library.IndexDocuments()));
    out.Key("files").Number(static_cast<std::int64_t>(library.FileCount()));
    out.Key("title").String(EmptyListTitle());
    out.EndObject();
    return JsonResponse(200, out.Take());
}

HttpResponse PageApi::Folder(const Library& library, const AddressPath& path) {
    const CatalogFolder* folder = FindFolder(library.GetCatalog(), path.names);
    if (!folder)
        return ErrorResponse(404, NotInCatalogMessage(), true);
    // Folders are asked for again and again (every reader opens the same few): their answers are
    // kept like those of searches.
    return Cached(library.Cache().FindOrMake("f|" + FolderAddress(*folder),
                                             [&] { return FolderBody(*folder); }));
}

std::shared_ptr<const std::string> PageApi::FolderBody(const CatalogFolder& folder) {
    const std::string address = FolderAddress(folder);
    JsonWriter out;
    out.BeginObject().Key("path").String(address).Key("title").String(FolderListTitle(folder));
    out.Key("folders").BeginArray();
    for (const auto& child : folder.children)
        WriteFolderItem(out, *child, Cp1251ToUtf8(child->Name()));
    out.EndArray();
    std::vector<const CatalogFile*> files;
    files.reserve(folder.files.size());
    for (const CatalogFile& file : folder.files)
        files.push_back(&file);
    out.Key("files").BeginArray();
    for (const std::uint32_t row : RowOrderByName(files))
        WriteFileRow(out, *files[row], address);
    out.EndArray().EndObject();
    return std::make_shared<const std::string>(out.Take());
}

HttpResponse PageApi::Complexes(const Library& library) {
    JsonWriter out;
    out.BeginObject().Key("items").BeginArray();
    // Numbers below 10 begin a group at the top; larger ones go into the group before them,
    // or to the top while there is none.
    bool inGroup = false;
    for (const Category& category : library.GetCatalog().categories) {
        const bool group = category.number < 10;
        if (group || !inGroup) {
            if (inGroup)
                out.EndArray().EndObject();
            inGroup = false;
        }
        out.BeginObject()
            .Key("number")
            .Number(category.number)
            .Key("text")
            .String1251(category.text)
            .Key("image")
            .Number(ImageNumber(CategoryImage(category.number)));
        if (group) {
            out.Key("children").BeginArray();
            inGroup = true;
        } else {
            out.EndObject();
        }
    }
    if (inGroup)
        out.EndArray().EndObject();
    out.EndArray().EndObject();
    return JsonResponse(200, out.Take());
}

HttpResponse PageApi::Complex(const Library& library, int number) {
    return Cached(library.Cache().FindOrMake(ComplexKey(number),
                                             [&] { return ComplexBody(library, number); }));
}

std::shared_ptr<const std::string> PageApi::ComplexBody(const Library& library, int number) {
    std::vector<FileRef> refs = FilesOfComplex(library.GetCatalog(), number);
    SortRowsByName(refs);
    JsonWriter out;
    out.BeginObject().Key("title").String(ComplexListTitle(number)).Key("files").BeginArray();
    RowWriter rows(out);
    for (const FileRef& ref : refs)
        rows.Write(ref);
    out.EndArray().EndObject();
    return std::make_shared<const std::string>(out.Take());
}

std::optional<std::string> PageApi::CacheKeyOf(const Route& route) {
    switch (route.kind) {
        case RouteKind::ApiSearch:
        case RouteKind::ApiNext: {
            const std::optional<std::string> text = CheckedText(route);
            if (!text)
                return std::nullopt;
            return CacheKey(route, *text);
        }
        case RouteKind::ApiComplex:
            return ComplexKey(route.complex);
        default:
            return std::nullopt;
    }
}

HttpResponse PageApi::CachedAnswer(std::shared_ptr<const std::string> body) {
    return Cached(std::move(body));
}

HttpResponse PageApi::Search(const Library& library, const Route& route) {
    return SearchAnswer(library, route,
                        [&](const std::string& text, std::optional<HttpResponse>& failure) {
                            return route.text ? TextSearchBody(library, route, text, failure)
                                              : CatalogSearchBody(library, route, text);
                        });
}

std::shared_ptr<const std::string> PageApi::CatalogSearchBody(const Library& library,
                                                              const Route& route,
                                                              const std::string& text) {
    const std::size_t pageRows = route.count ? route.count : kDefaultPageRows;
    CatalogSearchPage page;
    {
        // One search alone spreads over the cores; many at once take one each, rather than all
        // of them waiting for each other's helpers.
        const RunningSearch running;
        SearchSplit split;
        if (running.Others() > 0)
            split.threads = 1;
        page = SearchCatalogPage(library.GetCatalog(), SearchQuery::ForSearchText(text), route.from,
                                 pageRows, split);
    }
    const std::size_t found = page.found;
    JsonWriter out;
    WriteSearchHead(out, text);
    out.Key("title").String(ResultLine(found, page.examined));
    out.Key("found").Number(static_cast<std::int64_t>(found));
    out.Key("from").Number(static_cast<std::int64_t>(route.from));
    out.Key("files").BeginArray();
    RowWriter rows(out);
    for (const FileRef& ref : page.rows)
        rows.Write(ref);
    out.EndArray();
    if (found == 0)
        out.Key("message").String(PageText(NoMatchMessage(text)));
    out.EndObject();
    return std::make_shared<const std::string>(out.Take());
}

std::shared_ptr<const std::string> PageApi::TextSearchBody(const Library& library,
                                                           const Route& route,
                                                           const std::string& text,
                                                           std::optional<HttpResponse>& failure) {
    const std::size_t pageRows = route.count ? route.count : kDefaultTextPageRows;
    JsonWriter out;
    try {
        const Library::IndexLease lease = library.LeaseIndex();
        std::optional<CatalogTextSearchResult> result =
            SearchCatalogText(lease.Keys(), lease.Index(), text);
        const std::vector<TextMatch>& matches = result->matches;
        const std::size_t from = std::min(route.from, matches.size());
        const std::size_t end = std::min(matches.size(), from + pageRows);
        std::vector<std::size_t> hits;
        for (std::size_t i = from; i < end; ++i)
            hits.push_back(matches[i].hit);
        const std::vector<TextSnippet> snippets = result->search.Snippets(hits);
        WriteSearchHead(out, text);
        out.Key("title").String(ResultLine(matches.size(), result->documents));
        out.Key("found").Number(static_cast<std::int64_t>(matches.size()));
        out.Key("from").Number(static_cast<std::int64_t>(route.from));
        out.Key("files").BeginArray();
        for (std::size_t i = from; i < end; ++i) {
            const FileRef& ref = matches[i].ref;
            const CatalogFile* file = ref.File();
            if (!file)
                continue;
            out.BeginObject();
            WriteFileFields(out, *file, FolderAddress(*ref.folder));
            out.Key("snippet");
            WriteSnippet(out, snippets[i - from]);
            out.EndObject();
        }
        out.EndArray();
        if (matches.empty())
            out.Key("message").String(PageText(NoMatchMessage(text)));
    } catch (const IndexError& e) {
        failure = IndexFailure(library, e);
        return nullptr;
    }
    out.EndObject();
    return std::make_shared<const std::string>(out.Take());
}

HttpResponse PageApi::Next(const Library& library, const Route& route) {
    return SearchAnswer(library, route,
                        [&](const std::string& text, std::optional<HttpResponse>& failure) {
                            return NextBody(library, route, text, failure);
                        });
}

std::shared_ptr<const std::string> PageApi::NextBody(const Library& library, const Route& route,
                                                     const std::string& text,
                                                     std::optional<HttpResponse>& failure) {
    const Catalog& catalog = library.GetCatalog();
    std::optional<FileRef> row;
    const CatalogFolder* current = nullptr;
    if (route.after)
        Selection(catalog, *route.after, row, current);
    // Where the step starts is the window's rule; without a position the text was edited
    // since the last step, and the scan starts over.
    const NextMatchStart start = StartOfNextMatch(catalog, row ? &*row : nullptr, current);
    const bool edited = !route.after.has_value();
    // What matched next: a folder, with the file that matched in it or none.
    const CatalogFolder* foundFolder = nullptr;
    const CatalogFile* foundFile = nullptr;
    if (!route.text) {
        const SearchQuery query = SearchQuery::ForSearchText(text);
        const NextMatch match = FindNextMatch(catalog, query, start.folder, start.fileName, edited);
        foundFolder = match.folder;
        foundFile = match.file;
    } else {
        try {
            const Library::IndexLease lease = library.LeaseIndex();
            std::optional<CatalogTextSearchResult> result =
                SearchCatalogText(lease.Keys(), lease.Index(), text);
            const CatalogFile* file = row ? row->File() : nullptr;
            const std::optional<std::size_t> next =
                NextTextMatch(result->matches, start.folder, file, edited);
            foundFile = next ? result->matches[*next].ref.File() : nullptr;
            if (foundFile)
                foundFolder = result->matches[*next].ref.folder;
        } catch (const IndexError& e) {
            failure = IndexFailure(library, e);
            return nullptr;
        }
    }
    JsonWriter out;
    out.BeginObject();
    if (foundFolder)
        WriteFound(out, *foundFolder, foundFile);
    else
        out.Key("found").Bool(false).Key("message").String(
            PageText(NoMatchMessage(ToLowerCp1251(text))));
    out.EndObject();
    return std::make_shared<const std::string>(out.Take());
}

HttpResponse PageApi::Text(const Library& library, const Route& route) {
    CatalogFolder* folder = nullptr;
    const CatalogFile* file = nullptr;
    if (!FindFile(library.GetCatalog(), route.path.names, folder, file))
        return ErrorResponse(404, NotInCatalogMessage(), true);
    const std::optional<IndexSource> source = IndexSourceOf(library.GetCatalog(), *folder, *file);
    if (!source)
        return ErrorResponse(404, NotInCatalogMessage(), true);
    std::optional<StoredTexts> texts;
    if (library.HasIndex()) {
        try {
            // The texts read through handles of their own: the lease is given back at once.
            texts = library.LeaseIndex().Index().Texts();
        } catch (const IndexError&) {
            // the file is read instead
        }
    }
    const DocumentText text = ReadDocumentText(texts ? &*texts : nullptr, *source);
    MarkQuery marks;
    if (const std::optional<std::string> searched = CheckedText(route))
        marks = route.text ? ContentMarkQuery(*searched) : CatalogMarkQuery(*searched);
    TextSnippet marked{text.extracted.text, {}};
    for (const TextMark& mark : MarksOf(marked.text, marks))
        marked.emphasis.emplace_back(mark.begin, mark.end);
    const std::optional<Message> problem = DocumentTextMessage(text);
    JsonWriter out;
    out.BeginObject().Key("pieces");
    WriteSnippet(out, marked);
    out.Key("marks").Number(static_cast<std::int64_t>(marked.emphasis.size()));
    out.Key("line").String(problem ? PageText(*problem) : std::string());
    out.EndObject();
    return JsonResponse(200, out.Take());
}

}  // namespace nemra::web
