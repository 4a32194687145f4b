# The window program: every window class in the static library nemra_gui, so the Qt tests
# link the same classes as the executable `nemra`. AUTOMOC and AUTORCC stay on these targets.

# The pictures are drawn by a small tool of ours at build time.
add_executable(nemra_artwork ${PROJECT_SOURCE_DIR}/tools/artwork/MakeArtwork.cpp)
target_link_libraries(nemra_artwork PRIVATE Qt6::Gui)

set(NEMRA_ARTWORK_DIR ${CMAKE_CURRENT_BINARY_DIR}/artwork)
set(NEMRA_ARTWORK_FILES
    bitmap130.png bitmap132.png bitmap135.png bitmap137.png bitmap140.png
    nemra-16.png nemra-32.png nemra-48.png nemra-256.png)
list(TRANSFORM NEMRA_ARTWORK_FILES PREPEND ${NEMRA_ARTWORK_DIR}/ OUTPUT_VARIABLE NEMRA_ARTWORK_PATHS)
add_custom_command(
    OUTPUT ${NEMRA_ARTWORK_PATHS}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:nemra_artwork>
            ${NEMRA_ARTWORK_DIR}
    DEPENDS nemra_artwork
    COMMENT "Drawing the program's pictures"
    VERBATIM)
add_custom_target(nemra_artwork_files DEPENDS ${NEMRA_ARTWORK_PATHS})

add_library(nemra_gui STATIC)
set_target_properties(nemra_gui PROPERTIES AUTOMOC ON AUTORCC ON)
target_sources(nemra_gui PRIVATE
    framework/AppFileDialog.cpp
    framework/AppMessageBox.cpp
    framework/BusyCursor.cpp
    framework/CatalogText.cpp
    framework/CommandRoute.cpp
    framework/CommandTarget.cpp
    framework/Document.cpp
    framework/FocusSelection.cpp
    framework/RecentFileList.cpp
    framework/ShellOpen.cpp
    framework/View.cpp
    app/AboutDialog.cpp
    app/CNemraApp.cpp
    app/CommandLineInfo.cpp
    frame/CMainFrame.cpp
    frame/SearchBar.cpp
    frame/SplashWindow.cpp
    catalog/CNemraDoc.cpp
    tree/CLeftView.cpp
    tree/DescriptionDialog.cpp
    list/CNemraView.cpp
    list/FileListModel.cpp
    list/TextWidthTable.cpp
    ${PROJECT_SOURCE_DIR}/res/Artwork.cpp
    ${PROJECT_SOURCE_DIR}/res/StringTable.cpp
)
target_include_directories(nemra_gui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(nemra_gui PUBLIC nemra_core Qt6::Widgets)
# The desktop's file associations: whether a program is registered for a document's type.
if(UNIX AND NOT APPLE)
    pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
    target_link_libraries(nemra_gui PRIVATE PkgConfig::GIO)
    target_compile_definitions(nemra_gui PRIVATE NEMRA_HAVE_GIO)
endif()
add_dependencies(nemra_gui nemra_artwork_files)
set_source_files_properties(${NEMRA_ARTWORK_PATHS} PROPERTIES GENERATED TRUE)
qt_add_resources(nemra_gui nemra_artwork
    PREFIX /res
    BASE ${NEMRA_ARTWORK_DIR}
    FILES ${NEMRA_ARTWORK_PATHS})

add_executable(nemra app/main.cpp)
target_link_libraries(nemra PRIVATE nemra_gui)

include(GNUInstallDirs)
install(TARGETS nemra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/res/nemra.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/nemra-catalog.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# Named after the component it describes, as AppStream expects.
install(FILES ${PROJECT_SOURCE_DIR}/res/nemra.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME invalid.nemra.Nemra.metainfo.xml)
foreach(size 16 32 48 256)
    install(FILES ${NEMRA_ARTWORK_DIR}/nemra-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME nemra.png)
endforeach()
