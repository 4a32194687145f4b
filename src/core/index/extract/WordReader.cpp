#include "index/extract/WordReader.h"

#include <vector>

#include "catalog/InputFile.h"
#include "index/ExtractText.h"
#include "index/extract/ConverterProcess.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/TextSink.h"

namespace nemra {
namespace {

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200)
        line.resize(200);
    return line;
}

}  // namespace

void ReadWordText(InputFile& file, const ExtractLimits& limits, TextSink& out) {
    // "-w": paragraphs as single lines; "-d utf-8": what the sink takes; "-s cp1251": the code
    // page of Word 6 and 95 text; "-": the document is standard input, the file that was
    // checked, never opened again by its name.
    const std::vector<std::string> arguments = {kWordConverter, "-w",     "-d", "utf-8",
                                                "-s",           "cp1251", "-"};
    file.Rewind();
    const ConverterOptions options = DocumentConverterOptions(file, limits, out);
    const ConverterRun run = RunConverter(arguments, options);
    const std::string name = kWordConverter;
    CheckConverterRun(run, name, name + " is not installed (Debian package \"catdoc\")", options,
                      out);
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
