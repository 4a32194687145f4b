#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// categories CATALOG CATEGORY-FILE [OUT]: replaces the category table by the one read from
// CATEGORY-FILE and saves to OUT (default: CATALOG) as `save` does.
class CategoriesCommand : public CliCommand {
public:
    std::string_view Name() const override { return "categories"; }
    std::string_view Synopsis() const override { return "КАТАЛОГ ФАЙЛ-КАТЕГОРИЙ [КУДА]"; }
    std::string_view Summary() const override {
        return "заменить таблицу категорий файлом категорий и сохранить";
    }
    std::string_view Details() const override {
        return "Читает ФАЙЛ-КАТЕГОРИЙ (кодировка 866, по категории в строке, каждая начинается\n"
               "со своего номера; строки, начинающиеся с \";\", — комментарии), заменяет им всю\n"
               "таблицу категорий и сохраняет в КУДА (без него: в КАТАЛОГ), как save. Строка,\n"
               "которая не начинается с номера, отвергает файл: ничего не записывается.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
