#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "catalog/Catalog.h"
#include "catalog/Category.h"
#include "index/ContentIndex.h"
#include "index/IndexSource.h"
#include "present/Message.h"
#include "tree/DirectoryReader.h"

namespace nemra {

// The catalog the window shows, as a model: it owns the catalog, opens and saves it through
// core, names the root after the library directory, keeps the window's caption and the
// content index beside the catalog, and carries out the maintainer's edits. Each change is
// told by a signal of its own; the document knows no window.
class CatalogDocument : public QObject {
    Q_OBJECT
public:
    explicit CatalogDocument(QObject* parent = nullptr);
    ~CatalogDocument() override;

    Catalog& GetCatalog() { return m_catalog; }
    const Catalog& GetCatalog() const { return m_catalog; }

    // The open catalog file (absolute); empty before the first one opened.
    const QString& Path() const { return m_path; }
    // Changed since it was opened or saved.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // The window's caption: the catalog's titles (TitlesOf, WindowCaption).
    const QString& Caption() const { return m_caption; }

    // The -library= switch: the directory every catalog's root is named after. Empty (the
    // default): each opened catalog's root is named after the directory that holds its file.
    void SetLibraryOption(const QString& dir) { m_libraryOption = dir; }
    // The library directory of the open catalog (native spelling).
    const QString& LibraryDir() const { return m_libraryDir; }

    // The default catalog: the executable's base name with ".nm", relative to the working
    // directory.
    static QString DefaultCatalogPath();
    // The file dialogs' filter of catalog files, and the extension a bare name gets.
    static QString FileFilter();
    static QString DefaultExtension();

    // Reads the catalog at `path` in place of the open one. When it cannot be read, returns
    // what to tell the user, and the open catalog stays as it was.
    std::optional<Message> Open(const QString& path);
    // Saves the catalog with its listings at `path` (a safe save: a failure leaves the old
    // files). When it fails, returns what to tell the user.
    std::optional<Message> Save(const QString& path);

    // The maintainer's edits. Each marks the document modified and signals what changed.
    // The description dialog wrote a folder's own texts, or a text of one of its files.
    void NoteFolderDescribed(CatalogFolder& folder);
    void NoteFileDescribed(CatalogFolder& folder);
    // Puts a new file into the folder, in name order.
    void InsertFile(CatalogFolder& folder, CatalogFile file);
    // Removes the file's record; false (and no change) when the folder does not hold it.
    bool DeleteFile(CatalogFolder& folder, const CatalogFile* file);
    // Reads the folder's directory from disk, passing over the catalog's own files; nothing
    // changes when it cannot be listed.
    DirectoryReader::Result ReadFolder(CatalogFolder& folder);
    // Deletes a folder below the root with everything below it.
    void DeleteFolder(CatalogFolder& folder);
    // Takes a category table read from a file in place of the catalog's.
    void ReplaceCategories(CategoryTable table);

    // The content index beside the open catalog (nemra.nm: nemra.idx/), opened read-only with
    // the catalog; null when there is none or it cannot be read.
    const ContentIndex* GetContentIndex() const { return m_contentIndex.get(); }
    // Why the catalog's content index could not be opened; empty when it was, or when there
    // is none.
    const std::optional<IndexError>& ContentIndexError() const { return m_contentIndexError; }
    std::string IndexPath() const;
    // The catalog's files by their keys in the index, kept until the folders change.
    IndexKeyMap& IndexKeys();
    // Around a build of the index: closed while it is written, and opened again afterwards.
    void CloseContentIndex();
    void OpenContentIndex();

signals:
    // Another catalog took the open one's place: nothing of the old one is left.
    void CatalogOpened();
    void CaptionChanged(const QString& caption);
    // A file was opened or saved under `path` (for the recent-file list).
    void PathUsed(const QString& path);
    // Folders were added or removed: of the folders, only those the caller holds are known to
    // be there still.
    void FoldersChanged();
    // The folder's own texts changed.
    void FolderDescribed(CatalogFolder* folder);
    // A text of one of the folder's files changed.
    void FileDescribed(CatalogFolder* folder);
    // Files of the folder were added or removed.
    void FilesChanged(CatalogFolder* folder);
    void CategoriesReplaced();
    // The content index was opened again: with a catalog, or after it was built.
    void ContentIndexChanged();

private:
    // After folders were added or removed: the folder list is rebuilt (the root gives up its
    // files), and the document is modified.
    void CatalogChanged();

    Catalog m_catalog;
    QString m_path;
    bool m_modified = false;
    std::string m_applicationPart;  // the caption's second part (WindowCaption)
    QString m_caption;
    QString m_libraryOption;
    QString m_libraryDir;
    std::unique_ptr<ContentIndex> m_contentIndex;
    std::optional<IndexError> m_contentIndexError;
    std::unique_ptr<IndexKeyMap> m_indexKeys;
};

}  // namespace nemra
