# The Debian package: `cmake --build BUILD --target package` writes nemra_VERSION_ARCH.deb
# into BUILD from what `cmake --install` installs. The shared libraries the programs link
# give most dependencies (dpkg-shlibdeps); the rest are what the programs load or run.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nemra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Nemra Developers")
set(CPACK_PACKAGE_CONTACT "Nemra Developers <dev@nemra.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Nemra Developers <dev@nemra.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "catalog browser for a library of normative documents in construction")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Browses and searches the catalog of a library of building codes, standards and\n"
    "guidance that ships on a disc: a folder tree with the files of each folder, their\n"
    "descriptions and document complexes. Documents are opened with the desktop's\n"
    "applications; archived ones are unpacked first. Maintainers read folders from disk,\n"
    "describe entries, import the category table and save the catalog with its listings.\n"
    "\n"
    "The package holds the window program nemra, the command-line tool nemra-cli and the\n"
    "web reader nemra-web, which serves the catalog and its documents to browsers (a\n"
    "systemd service; nginx configurations for TLS and failover are in the examples).")

set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open hands documents to the desktop (the window program and `nemra-cli open --launch`).
set(nemra_depends xdg-utils)
if(NEMRA_GUI)
    # Qt's platform plugins are only recommended by its libraries, but the window cannot open
    # without them; the window loads Qt's own Russian translations at start-up.
    list(PREPEND nemra_depends qt6-qpa-plugins qt6-translations-l10n)
endif()
list(JOIN nemra_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# wv (wvWare) gives the text of Word documents when a maintainer builds the content index;
# readers, who only search the index, do without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wv)
if(NEMRA_WEB)
    # nemra-web reads the shared MIME database for the type of each document it sends, and its
    # settings in /etc/default are the administrator's, kept across upgrades.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wv, shared-mime-info")
    file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "/etc/default/nemra-web\n")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
endif()

include(CPack)
