#include <QApplication>

#include "app/CNemraApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    nemra::CNemraApp app;
    if (!app.InitInstance(QApplication::arguments().mid(1)))
        return 1;
    return QApplication::exec();
}
