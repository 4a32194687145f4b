#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// search CATALOG QUERY: the window's catalog search. QUERY (UTF-8) is trimmed and checked as
// the search box does; each matching file is printed on a line of its own, in catalog order,
// as its path below the library ("folder/subfolder/file"), then "Найдено N из M". Exits 0
// whether or not anything matched; when nothing did, the no-match message and its hint go to
// stderr as well. A query shorter than 3 characters prints the search box's refusal and exits 1.
// With --text the query goes to the content index instead (nemra-cli index): the files whose
// text, name or description holds the words (in any of their forms), best first, each as its
// path, a tab and a snippet of its text around the match; the count is of the documents in the
// index; with -l (--files-only) the paths alone. Without an index it says how to build one and
// exits 1.
class SearchCommand : public CliCommand {
public:
    std::string_view Name() const override { return "search"; }
    std::string_view Synopsis() const override { return "КАТАЛОГ ЗАПРОС [--text [-l]]"; }
    std::string_view Summary() const override { return "вывести файлы, которые отвечают запросу"; }
    std::string_view Details() const override {
        return "Выводит путь в библиотеке каждого файла, имя или описание которого отвечает\n"
               "ЗАПРОСУ, в порядке каталога, затем их число. ЗАПРОС: слова и \"фразы в\n"
               "кавычках\" (части слов, регистр букв не важен), | или, & и (также пробел\n"
               "между словами), - или ! не, скобки; не короче 3 знаков.\n"
               "С ключом --text ищет в текстах документов по индексу, который строит\n"
               "«nemra-cli index КАТАЛОГ»: слово находит свои формы (кровля: кровли,\n"
               "кровлей), фраза — свои слова по порядку. Выводит сначала лучшие совпадения,\n"
               "каждое с табуляцией и отрывком текста, затем число документов индекса; с\n"
               "ключом -l — только пути.\n";
    }
    std::vector<CliOption> Options() const override {
        return {{"--text", "искать в текстах документов по индексу текстов"},
                {"--files-only", "с ключом --text выводить только пути, без отрывков", "-l"}};
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
