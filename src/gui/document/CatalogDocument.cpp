/*
 * Owns the catalog and turns each load, save and edit into a change of state followed by signals.
 * Open reads the file, swaps the result in, names the root, opens the content index and then
 * announces the new catalog. Edits set the modified flag; those that add or remove folders go
 * through CatalogChanged, which also drops the index key map, because that map is built from the
 * catalog. IndexKeys builds it again on demand.
 */
#include "document/CatalogDocument.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "catalog/CatalogStorage.h"
#include "catalog/LibraryDirectory.h"
#include "desktop/BusyCursor.h"
#include "index/ContentIndexPath.h"
#include "present/CatalogMessages.h"
#include "present/Titles.h"

namespace nemra {

// m_caption is computed from m_applicationPart, so the latter must stay declared before it in the
// class.
CatalogDocument::CatalogDocument(QObject* parent)
    : QObject(parent),
      m_applicationPart(ProgramTitle()),
      m_caption(QString::fromStdString(WindowCaption({}, m_applicationPart))) {}

CatalogDocument::~CatalogDocument() = default;

QString CatalogDocument::DefaultCatalogPath() {
    // completeBaseName drops only the last suffix: "nemra.exe" gives "nemra.nm", and "nemra.2.exe"
    // gives "nemra.2.nm".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           DefaultExtension();
}

QString CatalogDocument::FileFilter() {
    return tr("Файлы данных (*.nm)");
}

QString CatalogDocument::DefaultExtension() {
    return QStringLiteral(".nm");
}

std::optional<Message> CatalogDocument::Open(const QString& path) {
    // Read into a catalog of its own: a refused file leaves the open catalog as it was.
    Catalog loaded;
    try {
        const BusyCursor busy;
        LoadCatalog(path.toStdString(), loaded);
    } catch (const std::exception& error) {
        return FileFailureMessage(FileTask::Read, path.toStdString(), error);
    }
    // The key map was built from the old catalog, so it goes before that catalog is cleared.
    m_indexKeys.reset();
    m_catalog.Clear();
    m_catalog.Swap(loaded);
    m_modified = false;
    // Set before OpenContentIndex runs, since IndexPath is derived from m_path.
    m_path = QFileInfo(path).absoluteFilePath();
    // Listeners of PathUsed run before the root is named and the index opened; CatalogOpened comes
    // last, when all of that is in place.
    emit PathUsed(m_path);
    m_libraryDir = QString::fromStdString(
        NameRootAfterLibrary(m_catalog, path.toStdString(), m_libraryOption.toStdString()));
    OpenContentIndex();
    m_caption = QString::fromStdString(WindowCaption(TitlesOf(m_catalog), m_applicationPart));
    emit CaptionChanged(m_caption);
    emit CatalogOpened();
    return std::nullopt;
}

std::optional<Message> CatalogDocument::Save(const QString& path) {
    try {
        const BusyCursor busy;
        SaveCatalog(m_catalog, path.toStdString());
    } catch (const std::exception& error) {
        // Worded while the catalog is as it was saved: a refusal names the entry.
        return FileFailureMessage(FileTask::Save, path.toStdString(), error);
    }
    m_modified = false;
    m_path = QFileInfo(path).absoluteFilePath();
    emit PathUsed(m_path);
    return std::nullopt;
}

void CatalogDocument::NoteFolderDescribed(CatalogFolder& folder) {
    m_modified = true;
    emit FolderDescribed(&folder);
}

void CatalogDocument::NoteFileDescribed(CatalogFolder& folder) {
    m_modified = true;
    emit FileDescribed(&folder);
}

void CatalogDocument::InsertFile(CatalogFolder& folder, CatalogFile file) {
    folder.InsertFile(std::move(file));
    m_modified = true;
    emit FilesChanged(&folder);
}

bool CatalogDocument::DeleteFile(CatalogFolder& folder, const CatalogFile* file) {
    if (!folder.EraseFile(file))
        return false;
    m_modified = true;
    emit FilesChanged(&folder);
    return true;
}

DirectoryReader::Result CatalogDocument::ReadFolder(CatalogFolder& folder) {
    DirectoryReader reader(m_catalog);
    // The catalog's own files are no documents of it.
    if (!m_path.isEmpty())
        reader.PassOverCatalogFiles(m_path.toStdString(), IndexPath());
    DirectoryReader::Result result = reader.Read(folder);
    if (result.listed)
        CatalogChanged();
    return result;
}

void CatalogDocument::DeleteFolder(CatalogFolder& folder) {
    m_catalog.DeleteFolder(&folder);  // the whole branch, with its files
    CatalogChanged();
}

void CatalogDocument::ReplaceCategories(CategoryTable table) {
    m_catalog.categories = std::move(table);
    m_modified = true;
    emit CategoriesReplaced();
}

// The rebuild comes before the signal, so listeners find the new folder list when they hear of the
// change.
void CatalogDocument::CatalogChanged() {
    m_indexKeys.reset();
    m_catalog.RebuildFolders();
    m_modified = true;
    emit FoldersChanged();
}

std::string CatalogDocument::IndexPath() const {
    return ContentIndexPath(m_path.toStdString());
}

// Built on first use and kept for later searches. The reference holds only until Open,
// OpenContentIndex or a folder change resets the map, so callers should ask again rather than keep
// it.
IndexKeyMap& CatalogDocument::IndexKeys() {
    if (!m_indexKeys)
        m_indexKeys = std::make_unique<IndexKeyMap>(m_catalog);
    return *m_indexKeys;
}

// Sends no signal; a pointer taken from GetContentIndex earlier must not be used after this.
void CatalogDocument::CloseContentIndex() {
    m_contentIndex.reset();
    m_contentIndexError.reset();
}

void CatalogDocument::OpenContentIndex() {
    m_indexKeys.reset();
    // An index that cannot or may not be read is as good as none: content search stays off,
    // and the greyed box says why.
    m_contentIndex = ContentIndex::Open(IndexPath(), m_contentIndexError);
    emit ContentIndexChanged();
}

}  // namespace nemra
