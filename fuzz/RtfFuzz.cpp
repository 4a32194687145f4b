// Any bytes as an RTF document: reading must stay inside its input and its bounds, give clean
// text (valid UTF-8, no control characters but "\n" and "\t"), and cut off at any bound as a
// prefix of the whole text, ending where the next character would not fit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "index/extract/ByteStream.h"
#include "index/extract/RtfReader.h"
#include "index/extract/TextSink.h"

namespace {

struct Text {
    std::string text;
    bool full = false;
};

Text Read(std::string_view rtf, std::size_t bound) {
    nemra::ByteStream in(rtf);
    nemra::TextSink sink(bound);
    nemra::RtfReader(in, sink).Read();
    return {sink.Take(), sink.Full()};
}

std::size_t CharacterLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t bound = data[0] % 64;
    const std::string_view rtf(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Text whole = Read(rtf, std::size_t{1} << 24);
    nemra::FuzzCheck(!whole.full && nemra::IsCleanText(whole.text));

    const Text cut = Read(rtf, bound);
    nemra::FuzzCheck(cut.text.size() <= bound);
    nemra::FuzzCheck(whole.text.compare(0, cut.text.size(), cut.text) == 0);
    if (cut.full) {
        nemra::FuzzCheck(whole.text.size() > cut.text.size());
        const auto next = static_cast<unsigned char>(whole.text[cut.text.size()]);
        nemra::FuzzCheck(cut.text.size() + CharacterLength(next) > bound);
    } else {
        nemra::FuzzCheck(cut.text == whole.text);
    }
    return 0;
}
