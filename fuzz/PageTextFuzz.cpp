// Any bytes as the text of a PDF's pages (first byte even) or as the HTML wvWare writes for a
// Word document (odd). Joining the words broken at line ends only takes bytes out, and of UTF-8
// text leaves UTF-8; the HTML gives clean text (valid UTF-8, no control characters but "\n"
// and "\t") within the sink's bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "index/extract/LineEndHyphens.h"
#include "index/extract/TextSink.h"
#include "index/extract/WordHtmlText.h"
#include "text/Encoding.h"

namespace {

// Whether `part` is `whole` with some of its bytes left out, in order.
bool IsSubsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string_view::npos)
            return false;
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        const std::string joined = nemra::JoinLineEndHyphens(input);
        nemra::FuzzCheck(joined.size() <= input.size() && IsSubsequence(joined, input));
        if (nemra::SanitizeUtf8(input) == input)
            nemra::FuzzCheck(nemra::SanitizeUtf8(joined) == joined);
        return 0;
    }
    const std::size_t bound = data[0] % 128;
    nemra::TextSink sink(bound);
    nemra::ReadWordHtmlText(input, sink);
    nemra::FuzzCheck(sink.Text().size() <= bound && nemra::IsCleanText(sink.Text()));
    return 0;
}
