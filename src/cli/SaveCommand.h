#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// save CATALOG [OUT]: reads CATALOG as opening it does and saves it to OUT (default: CATALOG)
// as the program's save does, listings included.
class SaveCommand : public CliCommand {
public:
    std::string_view Name() const override { return "save"; }
    std::string_view Synopsis() const override { return "КАТАЛОГ [КУДА]"; }
    std::string_view Summary() const override {
        return "сохранить каталог вместе с текстовым и RTF-списками";
    }
    std::string_view Details() const override {
        return "Читает КАТАЛОГ и сохраняет его в КУДА (без него: в КАТАЛОГ), как программа:\n"
               "файлы каждой папки по порядку имён, затем текстовый список (кодировка 866) и\n"
               "список RTF рядом с КУДА, с тем же именем и расширениями .txt и .rtf.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
