# Installation (`cmake --install`) and the Debian package (`cpack -G DEB`).
#
# Programs go to bin, the PDF manuals and the README to the documentation folder, and the
# desktop entry, the icons, the AppStream metainfo, the man pages and the bash completion
# to their places under share, so a desktop finds the program in its menu.
include_guard(GLOBAL)

set(KV_APP_ID org.example.korvalent)
set(KV_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
set(KV_ICON_SIZES 16 22 24 32 48 64 128 256)

# ---- programs -------------------------------------------------------------------------
install(TARGETS korvalent korvalent-cli ztq71-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- manuals --------------------------------------------------------------------------
if(KV_MANUAL)
    install(FILES ${KV_MANUALS} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- desktop entry, metainfo, icons ---------------------------------------------------
install(FILES ${KV_DESKTOP_DIR}/${KV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KV_DESKTOP_DIR}/${KV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KV_DESKTOP_DIR}/korvalent.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(KV_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(KV_ICON_PNGS "")
foreach(size IN LISTS KV_ICON_SIZES)
    list(APPEND KV_ICON_PNGS ${KV_ICON_DIR}/${size}x${size}/korvalent.png)
endforeach()
add_custom_command(OUTPUT ${KV_ICON_PNGS}
    COMMAND kv-icon-png ${KV_DESKTOP_DIR}/korvalent.svg ${KV_ICON_DIR} ${KV_ICON_SIZES}
    DEPENDS kv-icon-png ${KV_DESKTOP_DIR}/korvalent.svg
    COMMENT "Rendering the icon sizes"
    VERBATIM)
add_custom_target(icons ALL DEPENDS ${KV_ICON_PNGS})
foreach(size IN LISTS KV_ICON_SIZES)
    install(FILES ${KV_ICON_DIR}/${size}x${size}/korvalent.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# ---- man pages, compressed as Debian keeps them -----------------------------------------
set(KV_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(KV_MAN_PAGES korvalent.1 korvalent-cli.1 ztq71-sim.1)
set(KV_MAN_GZ "")
foreach(page IN LISTS KV_MAN_PAGES)
    add_custom_command(OUTPUT ${KV_MAN_DIR}/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_MAN_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page} ${KV_MAN_DIR}/${page}
        COMMAND gzip -9 -n -f ${KV_MAN_DIR}/${page}
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
        VERBATIM)
    list(APPEND KV_MAN_GZ ${KV_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(manpages ALL DEPENDS ${KV_MAN_GZ})
install(FILES ${KV_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- bash completion, where bash-completion loads it on first use ----------------------
install(FILES ${PROJECT_SOURCE_DIR}/resources/bash-completion/korvalent-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# ---- Debian package -------------------------------------------------------------------
set(KV_PACKAGE_CONTACT "Korvalent <korvalent@korvalent.example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(KV_PACKAGE_HOMEPAGE "https://korvalent.example.org/"
    CACHE STRING "Home page named in the Debian package")

set(CPACK_PACKAGE_NAME korvalent)
set(CPACK_PACKAGE_VENDOR "Korvalent")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KV_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configuration tool for ZTQ71 programmable motorcycle ignition units")
set(CPACK_PACKAGE_DESCRIPTION
"Korvalent is the workshop tool with which a technician configures a ZTQ71
programmable motorcycle ignition unit over a serial line: read the unit's
parameters, edit them on tabbed pages and in a map editor (table, 2D graph,
3D surface), verify and program them back, save and load parameter files,
watch live engine values, fire test outputs and lock the unit with a
password. English, German, French and Czech, with a PDF manual in each.
.
Serial access: the unit's USB or serial adapter appears as /dev/ttyUSB0,
/dev/ttyACM0 or /dev/ttyS0, which udev gives to the group dialout. Add the
user to that group (sudo adduser USER dialout) and log in again; otherwise
the port cannot be opened and Korvalent names the missing group.
.
The package also holds ztq71-sim, a simulated unit on a pseudo-terminal for
training and demonstrations without hardware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KV_PACKAGE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The manual opens in the desktop's PDF viewer; the file dialogs speak the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pdf-viewer")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
