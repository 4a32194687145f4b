#pragma once

// Command and resource numbers. They keep the numbers of the program's resources, so the
// routing, enabling and tests speak of the same commands as the menus and keys.
namespace nemra {

// Framework commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_DETAILS = 59411;

// The program's own commands.
constexpr int ID_OPEN_SELECTED = 32771;  // "Посмотреть..." / "Редактировать..." (Enter)
constexpr int ID_SEARCH_FOCUS = 32872;     // "Поиск" (Ctrl+F, F7)
constexpr int ID_DELETE = 32873;           // "Удалить" (Del)
constexpr int ID_INSERT = 32874;           // "Вставить" (Ins)
constexpr int ID_READ_CATALOG = 32875;     // "Прочитать каталог"
constexpr int ID_READ_CATEGORIES = 32876;  // "Прочитать категории..."
constexpr int ID_INDEX_TEXTS = 32877;      // "Индексировать тексты"

// Search bar controls; a click on a button is the command of the same number.
constexpr int IDD_SEARCH_BAR = 131;
constexpr int IDC_SEARCH_BOX = 1000;
constexpr int ID_FIND_NEXT = 1001;
constexpr int IDC_COMPLEXES = 1003;
constexpr int ID_SEARCH = 1004;
constexpr int ID_COMBINE = 1013;

// Resources.
constexpr int IDR_MAINFRAME = 128;  // menu, keys, icon, document-type string
constexpr int IDS_OLE_INIT_FAILED = 100;
constexpr int IDS_DEFAULT_TITLE = 1000;  // "Очередной выпуск"
constexpr int AFX_IDS_APP_TITLE = 57344;
constexpr int IDB_IMAGE_STRIP = 130;
constexpr int IDB_FIND_NEXT = 132;
constexpr int IDB_SPLASH = 135;
constexpr int IDB_SEARCH = 137;
constexpr int IDB_COMBINE = 140;

// Message box results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

}  // namespace nemra
