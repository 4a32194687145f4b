#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// open CATALOG PATH [--launch]: what the window program opens for the catalogued file PATH
// (folders below the root and the file's name joined by "/", compared ignoring case), with
// archives unpacked into the private temporary directory. Prints the native path of the
// target; the unpacked files stay for the caller. With --launch the target is also handed to
// the desktop with xdg-open. An archive that cannot be unpacked prints the program's message
// on stderr and exits 1; an archive without a document prints nothing and exits 0.
class OpenCommand : public CliCommand {
public:
    std::string_view Name() const override { return "open"; }
    std::string_view Synopsis() const override { return "КАТАЛОГ ПУТЬ [--launch]"; }
    std::string_view Summary() const override {
        return "вывести файл, который программа открыла бы для файла каталога";
    }
    std::string_view Details() const override {
        return "Находит файл каталога ПУТЬ (имена папок и имя файла через \"/\", регистр букв\n"
               "не важен) и выводит путь к документу на диске, а для архива (имя кончается на\n"
               "RAR или EXE) — путь к первому файлу с окончанием DOC, распакованному из него в\n"
               "личную папку внутри $TEMP (иначе $TMPDIR, иначе /tmp). Распакованные файлы\n"
               "остаются там для вызывающего.\n";
    }
    std::vector<CliOption> Options() const override {
        return {{"--launch", "также открыть путь через xdg-open"}};
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
