# Installing Quarry as a desktop program (cmake --install, and the Debian package made by cpack -G DEB).
#   bin/quarry                          the program
#   lib/quarry/                         the window module, when the program is split in two
#   share/quarry/                       the built-in library and the help pages
#   share/applications, share/metainfo, share/icons/hicolor, share/mime/packages, share/man/man1
include(GNUInstallDirs)

install(TARGETS quarry RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quarry_window)
    install(TARGETS quarry_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quarry)
    # Printing's module lies beside the window part, which loads it from there.
    install(TARGETS quarry_print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quarry)
    # LIBDIR is lib/<multiarch> when configured for /usr: the program looks for its module from its own folder.
    file(RELATIVE_PATH quarry_modules_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/quarry)
    target_compile_definitions(quarry PRIVATE QUARRY_MODULES_FROM_BIN="${quarry_modules_from_bin}")
endif()

# The program finds its shipped files from its own folder; tell it where they lie from there.
file(RELATIVE_PATH quarry_shared_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quarry)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/modInstallPaths.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS QUARRY_SHARED_FROM_BIN="${quarry_shared_from_bin}")

install(FILES ${CMAKE_BINARY_DIR}/qrryic60.mdb DESTINATION ${CMAKE_INSTALL_DATADIR}/quarry)
file(GLOB quarry_help_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/*)
install(FILES ${quarry_help_pages} DESTINATION ${CMAKE_INSTALL_DATADIR}/quarry/help)

set(quarry_desktop ${CMAKE_SOURCE_DIR}/data/desktop)
install(FILES ${quarry_desktop}/example.adlar.Quarry.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${quarry_desktop}/example.adlar.Quarry.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${quarry_desktop}/quarry-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME quarry.xml)
install(FILES ${quarry_desktop}/icons/quarry.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${quarry_desktop}/icons/quarry-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quarry.png)
endforeach()

# Debian installs man pages compressed.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/quarry.1.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${quarry_desktop}/quarry.1 > ${CMAKE_BINARY_DIR}/quarry.1.gz
    DEPENDS ${quarry_desktop}/quarry.1
    COMMENT "Compressing the manual page")
add_custom_target(quarry_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/quarry.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/quarry.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarry)
set(CPACK_PACKAGE_VENDOR "Adlar Software")
set(CPACK_PACKAGE_CONTACT "Adlar Software <support@adlar.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "code library for Visual Basic programmers")
# The summary is the package's first line; CPack indents the lines of the long text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quarry keeps reusable Visual Basic source code as a tree of categories, classes,
modules and procedures, in a built-in library and the user's own library, which
several people may share. Items are shown with syntax colouring, searched, and
exported with everything they depend on.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.adlar.example")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Libraries the program links come from dpkg-shlibdeps; the window-system plugins Qt loads at run time do not show
# there, and without them no window opens. The program draws its text in the DejaVu faces.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, xdg-utils")
include(CPack)

# The test of the install runs cmake --install on this build folder, so it needs everything installed built first.
if(TARGET test_install)
    target_compile_definitions(test_install PRIVATE QUARRY_CMAKE_COMMAND="${CMAKE_COMMAND}")
    add_dependencies(test_install quarry codebase quarry_manpage)
    if(TARGET quarry_window)
        add_dependencies(test_install quarry_window quarry_print)
    endif()
endif()
