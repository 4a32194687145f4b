#include "catalog/CNemraDoc.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/CatalogLimits.h"
#include "catalog/CatalogStorage.h"
#include "catalog/CategoryImport.h"
#include "catalog/FileError.h"
#include "catalog/LibraryDirectory.h"
#include "frame/CMainFrame.h"
#include "frame/IndexProgressDialog.h"
#include "framework/AppFileDialog.h"
#include "framework/AppMessageBox.h"
#include "framework/BusyCursor.h"
#include "framework/CatalogText.h"
#include "framework/CommandIds.h"
#include "index/ContentIndexPath.h"
#include "res/StringTable.h"
#include "text/NativePath.h"

namespace nemra {

namespace {

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The core's errors carry the framework's messages, with the file's native path.
QString ErrorMessage(const std::exception& error) {
    return QString::fromStdString(error.what());
}

// The entry a refused save names, as the window shows paths.
QString EntryLabel(const CatalogLimitBreach& breach, const char* folderCase, const char* fileCase) {
    const CatalogFolder* folder = breach.folder;
    if (!folder)
        return QString();
    if (!breach.file && !folder->parent)
        return QStringLiteral(" корневого каталога");
    std::string path = CatalogPathToNative(folder->GetFullPath());
    if (breach.file)
        path += CatalogPathToNative(breach.file->Name());
    else if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return QStringLiteral(" %1 «%2»")
        .arg(QString::fromUtf8(breach.file ? fileCase : folderCase), QString::fromStdString(path));
}

// What a save refused because the catalog file cannot hold it, in the window's language.
QString LimitMessage(const CatalogLimitBreach& breach) {
    using Quantity = CatalogLimitBreach::Quantity;
    QString what;
    switch (breach.quantity) {
        case Quantity::Folders:
            what = QStringLiteral("число каталогов");
            break;
        case Quantity::Categories:
            what = QStringLiteral("число категорий");
            break;
        case Quantity::Depth:
            what = QStringLiteral("глубина вложенности") + EntryLabel(breach, "каталога", "");
            break;
        case Quantity::NameLength:
            what = QStringLiteral("длина имени") + EntryLabel(breach, "каталога", "файла");
            break;
        case Quantity::DescriptionLength:
            what = QStringLiteral("длина описания") + EntryLabel(breach, "каталога", "файла");
            break;
        case Quantity::Complexes:
            what = QStringLiteral("число комплексов") + EntryLabel(breach, "каталога", "файла");
            break;
        case Quantity::Files:
            what = QStringLiteral("число файлов") + EntryLabel(breach, "каталога", "");
            break;
        case Quantity::CategoryText:
            what = QStringLiteral("длина текста категории %1").arg(breach.category);
            break;
    }
    return QStringLiteral("Нельзя сохранить: %1 — %2, а файл каталога вмещает не больше %3.")
        .arg(what)
        .arg(breach.size)
        .arg(breach.limit);
}

}  // namespace

CNemraDoc::CNemraDoc(QObject* parent) : Document(parent) {
    AddCommand(ID_READ_CATEGORIES, [this] { OnReadCategories(); });
    AddCommand(ID_INDEX_TEXTS, [this] { OnIndexTexts(); });
    AddEnablingRule(ID_INDEX_TEXTS, [this] { return !GetPathName().isEmpty(); });
}

QString CNemraDoc::DefaultCatalogPath() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".nm");
}

bool CNemraDoc::OnNewDocument() {
    return OnOpenDocument(DefaultCatalogPath());
}

bool CNemraDoc::OnOpenDocument(const QString& path) {
    if (!Document::OnOpenDocument(path))
        return false;
    m_libraryDir = QString::fromStdString(
        NameRootAfterLibrary(m_catalog, path.toStdString(), m_libraryOption.toStdString()));
    OpenContentIndex();
    // The title's signal brings the frame title into the caption.
    SetTitle(MakeTitle());
    emit CatalogOpened();
    UpdateAllViews(nullptr, 0);
    return true;
}

void CNemraDoc::DeleteContents() {
    m_indexKeys.reset();
    m_catalog.Clear();
}

void CNemraDoc::OpenContentIndex() {
    m_indexKeys.reset();
    std::string error;
    m_contentIndex = ContentIndex::Open(ContentIndexPath(GetPathName().toStdString()), error);
    // An index that cannot or may not be read is as good as none: content search stays off,
    // and the greyed box says why.
    m_contentIndexError = QString::fromStdString(error);
    emit ContentIndexChanged();
}

IndexKeyMap& CNemraDoc::IndexKeys() {
    if (!m_indexKeys)
        m_indexKeys = std::make_unique<IndexKeyMap>(m_catalog);
    return *m_indexKeys;
}

void CNemraDoc::OnIndexTexts() {
    // Reached only through the Edit menu, which viewing mode does not have.
    if (!m_mainFrame || !m_mainFrame->IsEditMode() || GetPathName().isEmpty())
        return;
    const std::string indexPath = ContentIndexPath(GetPathName().toStdString());
    // The catalog as it is now, copied: the build's threads never see the catalog itself.
    std::vector<IndexSource> sources = CollectIndexSources(m_catalog);
    // Closed while it is written, and opened again at its new state afterwards.
    m_contentIndex.reset();
    const IndexProgressDialog::Outcome outcome =
        IndexProgressDialog::Build(Window(), indexPath, std::move(sources));
    OpenContentIndex();
    if (!outcome.summary) {
        AppMessageBox::Show(Window(), outcome.error, MessageIcon::Error);
        return;
    }
    AppMessageBox::Show(Window(), IndexSummaryText(*outcome.summary), MessageIcon::Information);
}

std::optional<QString> CNemraDoc::ReadDocument(const QString& path) {
    // Read into a catalog of its own: a refused file leaves the open catalog as it was.
    Catalog loaded;
    try {
        const BusyCursor busy;
        LoadCatalog(path.toStdString(), loaded);
    } catch (const CatalogFormatError& error) {
        return ErrorMessage(error);  // "Unexpected file format."
    } catch (const FileError& error) {
        return ErrorMessage(error);  // "PATH was not found." or the system's message
    }
    SetModifiedFlag(true);
    DeleteContents();
    m_catalog.Swap(loaded);
    return std::nullopt;
}

std::optional<QString> CNemraDoc::WriteDocument(const QString& path) {
    try {
        const BusyCursor busy;
        SaveCatalog(m_catalog, path.toStdString());
    } catch (const CatalogLimitError& error) {
        // The save names what does not fit; the window says it in Russian.
        if (error.Breach())
            return LimitMessage(*error.Breach());
        return ErrorMessage(error);
    } catch (const FileError& error) {
        return ErrorMessage(error);
    }
    return std::nullopt;
}

QString CNemraDoc::MakeTitle() {
    const std::string_view text = m_catalog.Description();
    if (text.empty()) {
        m_strFrameTitle.clear();
        return LoadResString(IDS_DEFAULT_TITLE);
    }
    const std::size_t first = text.find('\n');
    std::string_view title = text.substr(0, first);
    std::string_view second;
    if (first != std::string_view::npos) {
        const std::string_view rest = text.substr(first + 1);
        second = rest.substr(0, rest.find('\n'));
    }
    m_strFrameTitle = FromCatalogText(TrimRight(second));
    return FromCatalogText(TrimRight(title));
}

void CNemraDoc::CatalogChanged(int hint) {
    m_indexKeys.reset();
    m_catalog.RebuildFolders();
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, hint);
}

QString CNemraDoc::FileFilter() const {
    return ResStringField(IDR_MAINFRAME, 3);
}

QString CNemraDoc::DefaultExtension() const {
    return ResStringField(IDR_MAINFRAME, 4);
}

void CNemraDoc::OnReadCategories() {
    // Reached only through the Edit menu, which viewing mode does not have.
    if (!m_mainFrame || !m_mainFrame->IsEditMode())
        return;
    const QString path = AppFileDialog::GetOpenFileName(
        Window(), QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"),
        QStringLiteral("category.txt"));
    if (path.isEmpty())
        return;
    CategoryImport import;
    try {
        const BusyCursor busy;
        import = LoadCategoryFile(QFileInfo(path).absoluteFilePath().toStdString());
    } catch (const FileError&) {
        return;  // a file that cannot be opened is passed over without a message
    }
    if (!import.accepted) {
        AppMessageBox::Show(
            Window(), QStringLiteral("Подозрительный файл\n") + QFileInfo(path).absoluteFilePath() +
                          QStringLiteral("\n\n") + FromCatalogText(import.suspiciousLine));
        return;
    }
    m_catalog.categories = std::move(import.table);
    SetModifiedFlag(true);
    emit CategoriesReplaced();
}

}  // namespace nemra
