#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// read CATALOG FOLDER [--recursive] [OUT]: reads the directory of one folder from disk as the
// menu command does (FOLDER: the names below the root joined by "/", "." for the root), or with
// --recursive that folder and then every folder below it, and saves to OUT (default: CATALOG)
// as save does. A CATALOG that does not exist yet starts as an empty catalog. Names that the
// catalog cannot hold are listed on stderr, one line each.
class ReadCommand : public CliCommand {
public:
    std::string_view Name() const override { return "read"; }
    std::string_view Synopsis() const override { return "КАТАЛОГ ПАПКА [--recursive] [КУДА]"; }
    std::string_view Summary() const override {
        return "привести папку каталога в согласие с папкой на диске и сохранить";
    }
    std::string_view Details() const override {
        return "Читает с диска папку ПАПКА (имена папок ниже корня через \"/\", регистр букв\n"
               "не важен; \".\" — корень), как команда меню «Правка»: новые папки и файлы\n"
               "добавляются, исчезнувшие отмечаются как отсутствующие, описания остаются.\n"
               "КАТАЛОГ, которого ещё нет, начинается пустым. Сохраняет в КУДА (без него: в\n"
               "КАТАЛОГ), как save. Имена, которые каталог не вмещает, перечисляются в stderr.\n"
               "На терминале stderr показывает, сколько уже прочитано.\n";
    }
    std::vector<CliOption> Options() const override {
        return {{"--recursive", "прочитать также все папки ниже ПАПКИ"}};
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
