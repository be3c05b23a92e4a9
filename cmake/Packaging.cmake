# What `cmake --install` puts on a user's machine, and the Debian package made of it by CPack:
# the program, its desktop entry and icon, and the udev rule for USB serial adapters.
include(GNUInstallDirs)

install(TARGETS zevadav RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/zevadav.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/pictures/zevadav.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
# FTDI adapters at 1 ms latency from the moment they are plugged in (udev reads /usr/lib/udev/rules.d).
install(FILES packaging/udev/60-zevadav-usb-serial-latency.rules DESTINATION lib/udev/rules.d)

# `cpack` packs what the program needs, not every tool and test of the build tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zevadav)
set(CPACK_PACKAGE_VENDOR "ЗЕЛТ")
set(CPACK_PACKAGE_CONTACT "Zevadav developers <zevadav@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program for the ZELT LRG/24 microclimate meter")
set(CPACK_PACKAGE_DESCRIPTION
    "Finds the meter's serial port, monitors relative humidity, air and globe temperature live with the\n\
derived heat-stress quantities (THC, WBGT, wet-bulb and dew-point, mean radiant temperature, radiant\n\
heat flux), downloads the meter's stored records, sets its clock and writes a measurement protocol as a\n\
spreadsheet file. The interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # zevadav_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not shared libraries of the program, so not found by shlibdeps: Qt's platform plugins (the window
# system), and the faces that the windows are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
# Opening the written protocol in the desktop's spreadsheet application.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc")
include(CPack)
