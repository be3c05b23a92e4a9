# What `cmake --install` puts on a user's machine, and the Debian package made of it by CPack: the
# program, its command line zevadav-journal and the meter emulator with their manual pages, the desktop
# entry, AppStream metainfo and icons, the two faces, the udev rule for USB serial adapters, and the
# package's copyright, changelog and notes.
include(GNUInstallDirs)

# Manual pages and the changelog go in compressed, as Debian keeps them (-n: no name or time stamp in
# the file, so that two builds give the same bytes). Built with the program, so that an install after any
# build of it finds them.
set(zevadav_gzipped)
foreach(source packaging/man/zevadav.1 packaging/man/zevadav-journal.1 packaging/man/zevadav-meter-emulator.1
               packaging/man/zevadav-server-setup.1
               packaging/debian/changelog)
    get_filename_component(name ${source} NAME)
    if(name STREQUAL "changelog")
        set(name changelog.Debian)
    endif()
    set(gz ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${source} > ${gz}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND zevadav_gzipped ${gz})
endforeach()
add_custom_target(zevadav-package-files DEPENDS ${zevadav_gzipped} zevadav-meter-emulator)
add_dependencies(zevadav zevadav-package-files)
add_dependencies(zevadav-journal zevadav-package-files)

install(TARGETS zevadav zevadav-journal zevadav-meter-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/packaging/zevadav.1.gz ${PROJECT_BINARY_DIR}/packaging/zevadav-journal.1.gz
              ${PROJECT_BINARY_DIR}/packaging/zevadav-meter-emulator.1.gz
              ${PROJECT_BINARY_DIR}/packaging/zevadav-server-setup.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A laboratory sets its server up with one command; the schema it applies goes beside the program's data.
install(PROGRAMS src/stores/server/zevadav-server-setup DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES src/stores/server/laboratory.sql DESTINATION ${CMAKE_INSTALL_DATADIR}/zevadav/server)
install(FILES packaging/zevadav.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.zevadav.zevadav.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/icons/zevadav.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/pictures/zevadav.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
foreach(size 16 24 32 48 128 256)
    install(FILES packaging/icons/${size}x${size}/zevadav.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The faces for every user: the program finds them installed and writes nothing into home folders.
install(FILES resources/fonts/GOST_type_A.ttf resources/fonts/Digirtu_.ttf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fonts/truetype/zevadav)
# FTDI adapters at 1 ms latency from the moment they are plugged in (udev reads /usr/lib/udev/rules.d).
install(FILES packaging/udev/60-zevadav-usb-serial-latency.rules DESTINATION lib/udev/rules.d)
# The norm tables are compiled into the program; this copy is for a laboratory to start its own from.
install(FILES resources/norms/microclimate-norms.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zevadav/examples)
install(FILES packaging/debian/copyright packaging/debian/README.Debian
              ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zevadav)

# `cpack` packs what the program needs, not every tool and test of the build tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zevadav)
set(CPACK_PACKAGE_VENDOR "ЗЕЛТ")
set(CPACK_PACKAGE_CONTACT "Zevadav maintainers <maintainers@zevadav.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zevadav.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program for the ZELT LRG/24 microclimate meter")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Finds the meter's serial port and monitors relative humidity, air and globe\n\
temperature live, with the derived heat-stress quantities (THC, WBGT, wet-bulb\n\
and dew-point temperature, mean radiant temperature, radiant heat flux).\n\
Downloads the meter's stored records, sets its clock and writes a measurement\n\
protocol as a spreadsheet file. The interface is in Russian.\n\
.\n\
zevadav-journal reads the journal of measurements from the command line:\n\
sessions, readings as CSV, assessments and protocols.\n\
.\n\
The meter emulator zevadav-meter-emulator lets the program be tried without a\n\
meter.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # zevadav_<version>-<release>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not shared libraries of the program, so not found by shlibdeps: Qt's platform plugins (the window
# system), the faces that the windows are drawn with, and Qt's own texts in Russian.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, qt6-translations-l10n")
# Opening the written protocol in the desktop's spreadsheet application.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The journal's views can be read with the sqlite3 tool; zevadav-server-setup drives psql.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc, sqlite3, postgresql-client")
# The note after a first installation: the group a user needs for the meter's port.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
