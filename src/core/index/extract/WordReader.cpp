#include "index/extract/WordReader.h"

#include <algorithm>
#include <vector>

#include "index/extract/ConverterProcess.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/TextSink.h"
#include "index/extract/WordHtmlText.h"

namespace nemra {
namespace {

// wvWare's HTML takes several times the bytes of its text (a tenth of real documents' is
// text): a floor for its head and styles, and a ceiling, since what is read stays in memory.
constexpr std::size_t kHtmlBytesPerTextByte = 8;
constexpr std::size_t kLeastHtmlBytes = std::size_t{1} << 20;
constexpr std::size_t kMostHtmlBytes = std::size_t{128} << 20;

std::string Duration(std::chrono::milliseconds time) {
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s"
                                    : std::to_string(time.count()) + " ms";
}

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200)
        line.resize(200);
    return line;
}

}  // namespace

void ReadWordText(const std::string& path, std::chrono::milliseconds timeLimit,
                  std::size_t maxTextBytes, TextSink& out) {
    // HTML in UTF-8, read here: it keeps paragraphs, tables and the headers and footers, and
    // gives the results of fields without their instructions. Pictures it would write as files
    // go below /dev/null, where nothing can be made. A relative path is given as "./..." and
    // after "--", so that no name is taken for an option.
    const std::string file = !path.empty() && path[0] == '/' ? path : "./" + path;
    const std::vector<std::string> arguments = {kWordConverter, "--charset=utf-8",
                                                "--dir=/dev/null/nemra", "--", file};
    const std::size_t htmlCap =
        maxTextBytes > kMostHtmlBytes / kHtmlBytesPerTextByte
            ? kMostHtmlBytes
            : std::max(kLeastHtmlBytes, maxTextBytes * kHtmlBytesPerTextByte);
    const ConverterRun run = RunConverter(arguments, timeLimit, htmlCap);
    const std::string name = kWordConverter;
    switch (run.outcome) {
        case ConverterRun::Outcome::NotFound:
            throw ExtractFailure(ExtractStatus::ConverterMissing,
                                 name + " is not installed (Debian package \"wv\")");
        case ConverterRun::Outcome::TimedOut:
            throw ExtractFailure(ExtractStatus::TimedOut,
                                 name + " did not finish in " + Duration(timeLimit));
        case ConverterRun::Outcome::NotStarted:
            throw ExtractFailure(ExtractStatus::Unreadable,
                                 name + " could not be started: " + run.errors);
        case ConverterRun::Outcome::OutputCapped:
            ReadWordHtmlText(run.output, out);
            out.MarkCutOff();
            return;
        case ConverterRun::Outcome::Finished:
            break;
    }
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
    ReadWordHtmlText(run.output, out);
}

}  // namespace nemra
