#pragma once

#include <cstddef>
#include <string>

#include "catalog/Catalog.h"

// The titles a front end shows: of the window (or the page), of the file list's column of
// descriptions, and the line that says how much a search found. All UTF-8.
namespace nemra {

// A catalog's titles, from its root's description: the title is the first line and the frame
// title the second, both without trailing blanks and line ends; a catalog without a
// description has the title "Очередной выпуск" and no frame title.
struct CatalogTitles {
    std::string title;
    std::string frameTitle;
};
CatalogTitles TitlesOf(const Catalog& catalog);

// The caption "TITLE - PART". PART is the frame title when there is one; otherwise it stays
// what it was, which `applicationPart` keeps from caption to caption (start it with
// ProgramTitle()).
std::string WindowCaption(const CatalogTitles& titles, std::string& applicationPart);

// The program's title, the application part of the first caption ("Сметрис" and its blanks).
std::string ProgramTitle();
// The program's name: the caption of every message box, and the name of its settings.
std::string ProgramName();

// The title over the descriptions of a folder's files: the folder's description, or
// "Описание" when it has none.
std::string FolderListTitle(const CatalogFolder& folder);
// Over the files of a document complex: "Комплекс N".
std::string ComplexListTitle(int number);
// Over a list that shows nothing yet (complexes shown, none chosen): "Описание".
std::string EmptyListTitle();
// Over a search's matches: "Найдено FOUND из EXAMINED".
std::string ResultLine(std::size_t found, std::size_t examined);
// Beside a document's text, which of its `count` marks is the current one (`current`, from
// 0): "N из M"; nothing when there is no mark.
std::string MarkPlaceLine(std::size_t current, std::size_t count);

}  // namespace nemra
