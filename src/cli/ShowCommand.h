#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// show CATALOG: the folder tree with every folder's files, descriptions, complexes and missing
// marks, then the category table, as UTF-8 text for a person.
class ShowCommand : public CliCommand {
public:
    std::string_view Name() const override { return "show"; }
    std::string_view Synopsis() const override { return "КАТАЛОГ"; }
    std::string_view Summary() const override {
        return "вывести дерево папок, файлы и таблицу категорий";
    }
    std::string_view Details() const override {
        return "Выводит дерево папок КАТАЛОГА с файлами каждой папки, их описаниями,\n"
               "комплексами и отметками об отсутствии, затем таблицу категорий.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
