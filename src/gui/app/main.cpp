/*
 * Answers a help or version request on standard output, or else starts the application object and
 * hands control to Qt's event loop, whose result is the exit code.
 */
#include <QApplication>
#include <iostream>

#include "NemraVersion.h"
#include "app/CommandLine.h"
#include "app/NemraApplication.h"
#include "present/Message.h"

int main(int argc, char* argv[]) {
    // --help and --version answer on the terminal and need no display.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    const nemra::CommandLine line = nemra::CommandLine::Parse(words);
    if (line.help || line.version) {
        if (line.help)
            std::cout << nemra::PhraseText(nemra::Phrase::WindowUsage);
        else
            std::cout << "nemra " << nemra::kVersion << '\n';
        // A failed write, for example to a full disk, gives exit code 1.
        return std::cout.flush() ? 0 : 1;
    }

    QApplication application(argc, argv);
    // Declared after the QApplication, so it is destroyed first, while Qt's application object
    // still exists.
    nemra::NemraApplication app;
    if (!app.Start(QApplication::arguments().mid(1)))
        return 1;
    return QApplication::exec();
}
