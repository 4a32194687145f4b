#include <QApplication>

#include "app/NemraApplication.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    nemra::NemraApplication app;
    if (!app.Start(QApplication::arguments().mid(1)))
        return 1;
    return QApplication::exec();
}
