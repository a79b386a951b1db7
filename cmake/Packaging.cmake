# Desktop integration and the Debian package: the desktop entry, the icon, the manual page, the
# AppStream metainfo, and CPack's DEB generator. Paths come from GNUInstallDirs.

set(LIRKO_RELEASE_DATE "2026-12-15" CACHE STRING "Release date shown in the manual page and metainfo")
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

configure_file(${packaging_dir}/lirko.1 ${packaging_out}/lirko.1 @ONLY)
configure_file(${packaging_dir}/lirko.metainfo.xml ${packaging_out}/lirko.metainfo.xml @ONLY)

# Debian ships manual pages compressed; -n keeps the archive free of the build time.
find_program(LIRKO_GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${packaging_out}/lirko.1.gz
    COMMAND ${LIRKO_GZIP} -9n -c ${packaging_out}/lirko.1 > ${packaging_out}/lirko.1.gz
    DEPENDS ${packaging_out}/lirko.1
    COMMENT "Compressing the manual page")
set(packaging_outputs ${packaging_out}/lirko.1.gz)

# PNG icons for desktops that do not scale the SVG; without rsvg-convert only the SVG is installed.
set(LIRKO_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(LIRKO_RSVG_CONVERT rsvg-convert)
if(LIRKO_RSVG_CONVERT)
    foreach(size IN LISTS LIRKO_ICON_SIZES)
        set(png ${packaging_out}/icons/${size}x${size}/lirko.png)
        add_custom_command(
            OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
            COMMAND ${LIRKO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${packaging_dir}/lirko.svg
            DEPENDS ${packaging_dir}/lirko.svg
            COMMENT "Rendering the ${size}x${size} icon")
        list(APPEND packaging_outputs ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
else()
    message(STATUS "rsvg-convert not found: installing the scalable icon only")
endif()
add_custom_target(lirko_desktop_files ALL DEPENDS ${packaging_outputs})

install(FILES ${packaging_dir}/lirko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The file type of Firebird databases, so that a file manager opens them with Lirko.
install(FILES ${packaging_dir}/lirko-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME lirko.xml)
install(FILES ${packaging_dir}/lirko.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging_out}/lirko.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/lirko.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The licence in Debian's machine-readable copyright format, where Debian looks for it.
install(FILES ${packaging_dir}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lirko)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lirko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lirko developers")
set(CPACK_PACKAGE_CONTACT "Lirko developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse and edit one table of a Firebird database")
set(CPACK_PACKAGE_DESCRIPTION
    "Lirko is a small desktop client for one table of a Firebird database. It keeps a query's
whole result in memory with a change log, shows it in a grid and a generated form, and writes
the changes back in one transaction. At exit the result is saved as an XML snapshot that the
next start shows again.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lirko developers")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt libraries and expat from the linked program. The Firebird client library is
# opened at connect time, so no tool can see it: it is named here.
find_program(LIRKO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LIRKO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6, libexpat1, libfbclient2")
endif()
# Without a server, a database file is opened with the embedded engine.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core")
include(CPack)

if(LIRKO_BUILD_TESTS)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/packaging ${PROJECT_BINARY_DIR}/tests/packaging)
endif()
