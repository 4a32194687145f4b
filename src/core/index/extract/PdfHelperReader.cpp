/*
 * Has the helper program read the PDF document and turns the way it ended into a plain return, a
 * cut-off mark on the sink or an ExtractFailure. The order of the tests matters: CheckConverterRun
 * sees the run first, and the exit status counts only for a helper that no signal killed.
 */
#include "index/extract/PdfHelperReader.h"

#include "catalog/InputFile.h"
#include "index/ExtractText.h"
#include "index/extract/ConverterProcess.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/ExtractHelper.h"
#include "index/extract/TextSink.h"

namespace nemra {

void ReadPdfTextInHelper(InputFile& file, const ExtractLimits& limits, TextSink& out) {
    const ConverterOptions options = DocumentConverterOptions(file, limits, out);
    const ConverterRun run =
        RunExtractHelper({kHelperPdfCommand, std::to_string(limits.maxTextBytes)}, options);
    const std::string name = "the PDF reader";
    CheckConverterRun(run, name, ExtractHelperPath() + " is missing", options, out);
    // Text that reached the output cap is kept as it is. This must come before the tests below, or
    // a capped run that ended by a signal would be reported as Damaged.
    if (run.outcome == ConverterRun::Outcome::OutputCapped)
        return;
    if (run.signal != 0) {
        throw ExtractFailure(ExtractStatus::Damaged,
                             name + " was killed by signal " + std::to_string(run.signal));
    }
    switch (run.exitStatus) {
        case kHelperWholeText:
            return;
        case kHelperTextCutOff:
            out.MarkCutOff();
            return;
        case kHelperDamaged:
            throw ExtractFailure(ExtractStatus::Damaged, "poppler cannot read this PDF document");
        case kHelperLocked:
            throw ExtractFailure(ExtractStatus::Unsupported, "a PDF document locked by a password");
        case kHelperUnreadable:
            // With no line break in the errors, find gives npos and the whole of them is quoted.
            throw ExtractFailure(
                ExtractStatus::Unreadable,
                name + " could not read it: " + run.errors.substr(0, run.errors.find('\n')));
        default:
            throw ExtractFailure(ExtractStatus::Damaged, name + " failed (exit status " +
                                                             std::to_string(run.exitStatus) + ")");
    }
}

}  // namespace nemra
