#pragma once

#include <QString>
#include <memory>

#include "catalog/Catalog.h"
#include "framework/Document.h"
#include "index/ContentIndex.h"
#include "index/IndexSource.h"

namespace nemra {

class CMainFrame;

// The catalog document: owns the catalog, loads and saves it through core, names the root
// after the library directory and derives the window titles from the root's description.
class CNemraDoc : public Document {
    Q_OBJECT
public:
    explicit CNemraDoc(QObject* parent = nullptr);

    // The catalog the document owns; the views and the editing commands work on it.
    Catalog& GetCatalog() { return m_catalog; }
    const Catalog& GetCatalog() const { return m_catalog; }
    // The second line of the root's description (MakeTitle), for the frame's caption.
    const QString& GetFrameTitle() const { return m_strFrameTitle; }

    // The -library= switch: the directory every catalog's root is named after. Empty (the
    // default): each opened catalog's root is named after the directory that holds its file.
    void SetLibraryOption(const QString& dir) { m_libraryOption = dir; }
    // The library directory of the open catalog (native spelling).
    const QString& LibraryDir() const { return m_libraryDir; }
    // The frame whose mode the editing commands of the document follow.
    void SetMainFrame(const CMainFrame* frame) { m_mainFrame = frame; }

    // The default catalog: the executable's base name with ".nm", relative to the working
    // directory.
    static QString DefaultCatalogPath();

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    void DeleteContents() override;

    // The document title; sets m_strFrameTitle as a side effect.
    QString MakeTitle();
    // After the tree's shape changed: the root gives up its files, `folders` is rebuilt, the
    // document is modified and the views are updated with `hint`.
    void CatalogChanged(int hint);

    // ID_READ_CATEGORIES: replaces the category table by the one read from a text file, but
    // only when every line of the file was accepted.
    void OnReadCategories();

    // The content index beside the open catalog (nemra.nm: nemra.idx/), opened read-only
    // with the catalog; null when there is none or it cannot be read.
    const ContentIndex* GetContentIndex() const { return m_contentIndex.get(); }
    // Why the catalog's content index could not be opened; empty when it was, or when there
    // is none.
    const QString& ContentIndexError() const { return m_contentIndexError; }
    // The catalog's files by their keys in the index, kept until the folders change.
    IndexKeyMap& IndexKeys();
    // ID_INDEX_TEXTS, editing mode: builds the content index of the catalog as it is now, or
    // brings it up to date, with a progress dialog that can cancel it; then says what it did.
    void OnIndexTexts();

    QString FileFilter() const override;
    QString DefaultExtension() const override;

signals:
    // The content index was opened again: with a catalog, or after it was built.
    void ContentIndexChanged();
    // A catalog was opened; the views are updated right after, with hint 0.
    void CatalogOpened();
    // The category table was replaced.
    void CategoriesReplaced();

protected:
    std::optional<QString> ReadDocument(const QString& path) override;
    std::optional<QString> WriteDocument(const QString& path) override;

private:
    void OpenContentIndex();

    std::unique_ptr<ContentIndex> m_contentIndex;
    QString m_contentIndexError;
    std::unique_ptr<IndexKeyMap> m_indexKeys;
    Catalog m_catalog;
    QString m_strFrameTitle;
    QString m_libraryOption;
    QString m_libraryDir;
    const CMainFrame* m_mainFrame = nullptr;
};

}  // namespace nemra
