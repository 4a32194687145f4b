/*
 * Keeps the interface texts in the code, looked up by numeric id; some pack several fields into
 * one string, separated by line breaks.
 */
#include "res/StringTable.h"

#include <QStringList>

#include "desktop/CommandIds.h"

namespace nemra {

QString LoadResString(int id) {
    switch (id) {
        case IDS_OLE_INIT_FAILED:
            return QStringLiteral("ОЛЯ устала.");
        case IDR_MAINFRAME:
            return QStringLiteral(
                "Сметрис               \n\nNemra\nФайлы данных (*.nm)\n.nm\n"
                "Nemra.Document\nNemra Document");
        case IDS_DEFAULT_TITLE:
            return QStringLiteral("Очередной выпуск");
        case ID_FIND_NEXT:
            return QStringLiteral("Следующее название\nНайти - Shift-F7");
        case ID_SEARCH:
            return QStringLiteral("Поиск\nПоиск");
        case ID_COMBINE:
            return QStringLiteral("Совместить\nСовместить");
        case AFX_IDS_APP_TITLE:
            return QStringLiteral("Сметрис              Р");
        default:
            return QString();
    }
}

// Empty fields count: in IDR_MAINFRAME field 1 is empty and field 2 is "Nemra". An index out of
// range, or an unknown id, gives an empty string.
QString ResStringField(int id, int index) {
    return LoadResString(id).split(QLatin1Char('\n')).value(index);
}

}  // namespace nemra
