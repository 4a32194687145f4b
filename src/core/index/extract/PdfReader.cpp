#include "index/extract/PdfReader.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>
#include <string_view>

#include "index/extract/ExtractFailure.h"
#include "index/extract/LineEndHyphens.h"
#include "index/extract/TextSink.h"

namespace nemra {
namespace {

// poppler's complaints about the documents it reads go nowhere: a failure is told by its
// results.
void IgnoreMessage(const std::string&, void*) {}

}  // namespace

void ReadPdfText(const std::string& path, TextSink& out) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(IgnoreMessage, nullptr); });

    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document)
        throw ExtractFailure(ExtractStatus::Damaged, "poppler cannot read this PDF document");
    if (document->is_locked())
        throw ExtractFailure(ExtractStatus::Unsupported, "a PDF document locked by a password");
    // The pages are read up to one past what the sink can take, so that the words broken at
    // the ends of their lines are joined knowing the lines after them.
    std::string text;
    const int pages = document->pages();
    for (int i = 0; i < pages && text.size() <= out.Room(); ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page)
            continue;
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
        text.append(utf8.data(), utf8.size());
        text += '\n';
    }
    out.AppendUtf8(JoinLineEndHyphens(text));
}

}  // namespace nemra
