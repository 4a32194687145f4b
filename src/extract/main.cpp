// nemra-extract: what the content index's build runs in a process of its own, PDF documents
// read and converters watched (index/extract/ExtractHelper.h). Nobody but the build runs it.
#include <cstdio>
#include <cstring>

#include "extract/PdfTextCommand.h"
#include "extract/RunCommand.h"
#include "index/extract/ExtractHelper.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], nemra::kHelperPdfCommand) == 0)
        return nemra::PdfTextCommand(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], nemra::kHelperRunCommand) == 0)
        return nemra::RunCommand(argv + 2);
    std::fprintf(stderr,
                 "usage: nemra-extract pdf MAX_TEXT_BYTES < DOCUMENT\n"
                 "       nemra-extract run PROGRAM [ARGUMENT...]\n"
                 "The helper of nemra's content index; it is run by the index's build.\n");
    return nemra::kHelperUsage;
}
