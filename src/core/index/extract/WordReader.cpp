#include "index/extract/WordReader.h"

#include <vector>

#include "index/extract/ConverterProcess.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/TextSink.h"

namespace nemra {
namespace {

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
    // "-w": paragraphs as single lines; "-d utf-8": what the sink takes; "-s cp1251": the code
    // page of Word 6 and 95 text. A relative path is given as "./..." and after "--", so that
    // no name is taken for an option.
    const std::string file = !path.empty() && path[0] == '/' ? path : "./" + path;
    const std::vector<std::string> arguments = {kWordConverter, "-w",     "-d", "utf-8",
                                                "-s",           "cp1251", "--", file};
    const ConverterRun run = RunConverter(arguments, timeLimit, maxTextBytes);
    const std::string name = kWordConverter;
    switch (run.outcome) {
        case ConverterRun::Outcome::NotFound:
            throw ExtractFailure(ExtractStatus::ConverterMissing,
                                 name + " is not installed (Debian package \"catdoc\")");
        case ConverterRun::Outcome::TimedOut:
            throw ExtractFailure(ExtractStatus::TimedOut,
                                 name + " did not finish in " + Duration(timeLimit));
        case ConverterRun::Outcome::NotStarted:
            throw ExtractFailure(ExtractStatus::Unreadable,
                                 name + " could not be started: " + run.errors);
        case ConverterRun::Outcome::OutputCapped:
            out.AppendUtf8(run.output);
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
    out.AppendUtf8(run.output);
}

}  // namespace nemra
