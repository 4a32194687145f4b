#include "document/CatalogDocument.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "catalog/CatalogStorage.h"
#include "catalog/CategoryImport.h"
#include "catalog/FileError.h"
#include "catalog/LibraryDirectory.h"
#include "desktop/AppFileDialog.h"
#include "desktop/AppMessageBox.h"
#include "desktop/BusyCursor.h"
#include "desktop/CatalogText.h"
#include "desktop/CommandIds.h"
#include "frame/IndexProgressDialog.h"
#include "frame/MainWindow.h"
#include "index/ContentIndexPath.h"
#include "present/CatalogMessages.h"
#include "present/IndexMessages.h"
#include "present/Titles.h"
#include "res/StringTable.h"

namespace nemra {

CatalogDocument::CatalogDocument(QObject* parent) : Document(parent) {
    AddCommand(ID_READ_CATEGORIES, [this] { OnReadCategories(); });
    AddCommand(ID_INDEX_TEXTS, [this] { OnIndexTexts(); });
    AddEnablingRule(ID_INDEX_TEXTS, [this] { return !GetPathName().isEmpty(); });
}

QString CatalogDocument::DefaultCatalogPath() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".nm");
}

bool CatalogDocument::OnNewDocument() {
    return OnOpenDocument(DefaultCatalogPath());
}

bool CatalogDocument::OnOpenDocument(const QString& path) {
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

void CatalogDocument::DeleteContents() {
    m_indexKeys.reset();
    m_catalog.Clear();
}

void CatalogDocument::OpenContentIndex() {
    m_indexKeys.reset();
    std::string error;
    m_contentIndex = ContentIndex::Open(ContentIndexPath(GetPathName().toStdString()), error);
    // An index that cannot be read is as good as none: content search stays off.
    emit ContentIndexChanged();
}

IndexKeyMap& CatalogDocument::IndexKeys() {
    if (!m_indexKeys)
        m_indexKeys = std::make_unique<IndexKeyMap>(m_catalog);
    return *m_indexKeys;
}

void CatalogDocument::OnIndexTexts() {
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
        AppMessageBox::Show(Window(), outcome.failure);
        return;
    }
    AppMessageBox::Show(Window(), IndexSummaryMessage(*outcome.summary));
}

std::optional<Message> CatalogDocument::ReadDocument(const QString& path) {
    // Read into a catalog of its own: a refused file leaves the open catalog as it was.
    Catalog loaded;
    try {
        const BusyCursor busy;
        LoadCatalog(path.toStdString(), loaded);
    } catch (const std::exception& error) {
        return FileFailureMessage(FileTask::Read, path.toStdString(), error);
    }
    SetModifiedFlag(true);
    DeleteContents();
    m_catalog.Swap(loaded);
    return std::nullopt;
}

std::optional<Message> CatalogDocument::WriteDocument(const QString& path) {
    try {
        const BusyCursor busy;
        SaveCatalog(m_catalog, path.toStdString());
    } catch (const std::exception& error) {
        // Named while the catalog is as it was saved: a refusal names the entry.
        return FileFailureMessage(FileTask::Save, path.toStdString(), error);
    }
    return std::nullopt;
}

QString CatalogDocument::MakeTitle() {
    const CatalogTitles titles = TitlesOf(m_catalog);
    m_frameTitle = QString::fromStdString(titles.frameTitle);
    return QString::fromStdString(titles.title);
}

void CatalogDocument::CatalogChanged(int hint) {
    m_indexKeys.reset();
    m_catalog.RebuildFolders();
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, hint);
}

QString CatalogDocument::FileFilter() const {
    return ResStringField(IDR_MAINFRAME, 3);
}

QString CatalogDocument::DefaultExtension() const {
    return ResStringField(IDR_MAINFRAME, 4);
}

void CatalogDocument::OnReadCategories() {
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
        AppMessageBox::Show(Window(), SuspiciousCategoryFileMessage(import));
        return;
    }
    m_catalog.categories = std::move(import.table);
    SetModifiedFlag(true);
    emit CategoriesReplaced();
}

}  // namespace nemra
