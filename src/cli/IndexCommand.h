#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// index CATALOG: builds or brings up to date the content index beside the catalog
// ("nemra.nm" gives "nemra.idx/"): the text of every catalogued file present on disk, archives
// unpacked entry by entry. A second run reads only what changed. Prints the summary on stdout
// and every document whose text could not be read whole on stderr, one line each; exits 1 when
// the index cannot be written.
class IndexCommand : public CliCommand {
public:
    std::string_view Name() const override { return "index"; }
    std::string_view Synopsis() const override { return "КАТАЛОГ"; }
    std::string_view Summary() const override {
        return "построить индекс текстов документов для search --text";
    }
    std::string_view Details() const override {
        return "Строит индекс текстов рядом с КАТАЛОГОМ (nemra.nm: nemra.idx/) из текста\n"
               "каждого файла каталога, который есть на диске: RTF, Word (.doc, .docx), .odt,\n"
               "PDF и простой текст, также внутри архивов RAR и самораспаковывающихся архивов.\n"
               "Повторный запуск читает заново только файлы, у которых изменились размер или\n"
               "время изменения, и убирает документы файлов, которых больше нет в каталоге или\n"
               "на диске. Выводит итог; файлы, которые не прочитаны целиком, перечисляются в\n"
               "stderr с причиной.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
