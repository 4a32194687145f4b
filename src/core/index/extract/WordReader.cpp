#include "index/extract/WordReader.h"

#include <algorithm>
#include <vector>

#include "catalog/InputFile.h"
#include "index/ExtractText.h"
#include "index/extract/ConverterProcess.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/TextSink.h"
#include "index/extract/WordHtmlText.h"

namespace nemra {
namespace {

// wvWare's HTML takes several times the bytes of its text (a tenth of real documents' is
// text): a floor for its head and styles, and a ceiling on what is read of it.
constexpr std::size_t kHtmlBytesPerTextByte = 8;
constexpr std::size_t kLeastHtmlBytes = std::size_t{1} << 20;
constexpr std::size_t kMostHtmlBytes = std::size_t{128} << 20;

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200)
        line.resize(200);
    return line;
}

}  // namespace

void ReadWordText(InputFile& file, const ExtractLimits& limits, TextSink& out) {
    // HTML in UTF-8, read here as it comes: it keeps paragraphs, tables and the headers and
    // footers, and gives the results of fields without their instructions. Pictures it would
    // write as files go below /dev/null, where nothing can be made. The document is standard
    // input, which wvWare opens as /dev/stdin: the file that was checked, not its name.
    const std::vector<std::string> arguments = {kWordConverter, "--charset=utf-8",
                                                "--dir=/dev/null/nemra", "--", "/dev/stdin"};
    ConverterOptions options = DocumentConverterOptions(file, limits, out);
    const std::size_t maxTextBytes = limits.maxTextBytes;
    options.outputCap = std::min<std::uint64_t>(
        limits.maxReadBytes, maxTextBytes > kMostHtmlBytes / kHtmlBytesPerTextByte
                                 ? kMostHtmlBytes
                                 : std::max(kLeastHtmlBytes, maxTextBytes * kHtmlBytesPerTextByte));
    WordHtmlText html(out);
    options.onOutput = [&html](std::string_view piece) { html.Read(piece); };
    const ConverterRun run = RunConverter(arguments, options);
    if (run.outcome == ConverterRun::Outcome::Finished ||
        run.outcome == ConverterRun::Outcome::OutputCapped)
        html.End();  // what the parser holds back for more is text too
    const std::string name = kWordConverter;
    CheckConverterRun(run, name, name + " is not installed (Debian package \"wv\")", options, out);
    if (run.outcome == ConverterRun::Outcome::OutputCapped)
        return;
    if (run.signal != 0) {
        throw ExtractFailure(ExtractStatus::Damaged,
                             name + " was killed by signal " + std::to_string(run.signal));
    }
    if (run.exitStatus != 0) {
        const std::string said = FirstLine(run.errors);
        throw ExtractFailure(ExtractStatus::Damaged, name + " failed (exit status " +
                                                         std::to_string(run.exitStatus) + ")" +
                                                         (said.empty() ? "" : ": " + said));
    }
}

}  // namespace nemra
