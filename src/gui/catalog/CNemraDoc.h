#pragma once

#include <QString>

#include "catalog/Catalog.h"
#include "framework/Document.h"

namespace nemra {

class CMainFrame;

// The catalog document: owns the catalog, loads and saves it through core, names the root
// after the library directory and derives the window titles from the root's description.
class CNemraDoc : public Document {
    Q_OBJECT
public:
    explicit CNemraDoc(QObject* parent = nullptr);

    Catalog m_catalog;
    bool m_bFillingTree = false;  // written and read only by the folder tree
    QString m_strFrameTitle;      // second line of the root's description

    // The -library= switch: the directory every catalog's root is named after. Empty (the
    // default): each opened catalog's root is named after the directory that holds its file.
    void SetLibraryOption(const QString& dir) { m_libraryOption = dir; }
    // The library directory of the open catalog (native spelling).
    const QString& LibraryDir() const { return m_libraryDir; }
    void SetMainFrame(CMainFrame* frame) { m_mainFrame = frame; }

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

    // Command 32876: replaces the category table by the one read from a text file, but only
    // when every line of the file was accepted.
    void OnReadCategories();

    QString FileFilter() const override;
    QString DefaultExtension() const override;

protected:
    std::optional<QString> ReadDocument(const QString& path) override;
    std::optional<QString> WriteDocument(const QString& path) override;

private:
    QString m_libraryOption;
    QString m_libraryDir;
    CMainFrame* m_mainFrame = nullptr;
};

}  // namespace nemra
