# The Windows program and what its setup carries: a window program (no console) with its icon, version
# and application manifest, and in the install tree the program, its command line zevadav-journal, the faces it draws with (in fonts\,
# registered by the program for its own run), Qt's Russian catalogue, qt.conf and the licences.
# scripts/windows-build.sh adds the DLLs the program needs and packs the tree with NSIS
# (packaging/windows/zevadav.nsi).
set(ZEVADAV_COMPANY "Zevadav developers")
set(ZEVADAV_COPYRIGHT "Copyright (C) 2026 Zevadav developers")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(zevadav_icon_pngs)
foreach(size 16 24 32 48 256)
    list(APPEND zevadav_icon_pngs ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/zevadav.png)
endforeach()
set(ZEVADAV_ICO ${PROJECT_BINARY_DIR}/packaging/zevadav.ico)
add_custom_command(OUTPUT ${ZEVADAV_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows/make-ico.py ${ZEVADAV_ICO} ${zevadav_icon_pngs}
    DEPENDS ${zevadav_icon_pngs} ${PROJECT_SOURCE_DIR}/packaging/windows/make-ico.py VERBATIM)
# The program is made in src/front/app: a target carries the icon across to it.
add_custom_target(zevadav-icon DEPENDS ${ZEVADAV_ICO})
add_dependencies(zevadav zevadav-icon)
# The setup's own pictures, drawn from the icon's largest size: the welcome and finish pages' side and
# the other pages' header (packaging/windows/make-setup-pictures.py), for scripts/windows/setup.sh.
set(ZEVADAV_SETUP_WELCOME ${PROJECT_BINARY_DIR}/packaging/setup-welcome.bmp)
set(ZEVADAV_SETUP_HEADER ${PROJECT_BINARY_DIR}/packaging/setup-header.bmp)
add_custom_command(OUTPUT ${ZEVADAV_SETUP_WELCOME} ${ZEVADAV_SETUP_HEADER}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows/make-setup-pictures.py
            ${PROJECT_SOURCE_DIR}/packaging/icons/256x256/zevadav.png ${ZEVADAV_SETUP_WELCOME} ${ZEVADAV_SETUP_HEADER}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/256x256/zevadav.png
            ${PROJECT_SOURCE_DIR}/packaging/windows/make-setup-pictures.py VERBATIM)
add_custom_target(zevadav-setup-pictures ALL DEPENDS ${ZEVADAV_SETUP_WELCOME} ${ZEVADAV_SETUP_HEADER})
set(ZEVADAV_MANIFEST ${PROJECT_BINARY_DIR}/packaging/zevadav.exe.manifest)
configure_file(packaging/windows/zevadav.exe.manifest.in ${ZEVADAV_MANIFEST} @ONLY)
configure_file(packaging/windows/zevadav.rc.in ${PROJECT_BINARY_DIR}/packaging/zevadav.rc @ONLY)
target_sources(zevadav PRIVATE ${PROJECT_BINARY_DIR}/packaging/zevadav.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/packaging/zevadav.rc PROPERTIES
    OBJECT_DEPENDS "${ZEVADAV_ICO};${ZEVADAV_MANIFEST}")
set_target_properties(zevadav PROPERTIES WIN32_EXECUTABLE ON)

# Debian's catalogue of Qt 6.4's own texts (qt6-translations-l10n), the same Qt version as the build's.
find_file(ZEVADAV_QTBASE_RU qtbase_ru.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZEVADAV_QTBASE_RU)
    message(FATAL_ERROR "qtbase_ru.qm not found: install qt6-translations-l10n")
endif()

# The stand-ins of the forms' Windows faces, as the Linux program draws with them (platform/faces.h):
# Debian's fonts-liberation2, every style. In fonts\ beside the program, in the install tree and in
# the build tree alike, so that the tests built here find them as the installed program does.
set(zevadav_liberation)
foreach(face Sans-Regular Sans-Bold Sans-Italic Sans-BoldItalic Serif-Regular Serif-Bold Serif-Italic Serif-BoldItalic)
    find_file(ZEVADAV_LIBERATION_${face} Liberation${face}.ttf PATHS /usr/share/fonts/truetype/liberation2
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ZEVADAV_LIBERATION_${face})
        message(FATAL_ERROR "Liberation${face}.ttf not found: install fonts-liberation2")
    endif()
    list(APPEND zevadav_liberation ${ZEVADAV_LIBERATION_${face}})
endforeach()
set(zevadav_build_faces)
foreach(file ${zevadav_liberation})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/fonts/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${PROJECT_BINARY_DIR}/fonts/${name} DEPENDS ${file} VERBATIM)
    list(APPEND zevadav_build_faces ${PROJECT_BINARY_DIR}/fonts/${name})
endforeach()
add_custom_target(zevadav-faces ALL DEPENDS ${zevadav_build_faces})

install(TARGETS zevadav RUNTIME DESTINATION .)
# The command line beside it: a console program, drawing its protocols offscreen with the faces in fonts\.
install(TARGETS zevadav-journal RUNTIME DESTINATION .)
install(FILES packaging/windows/qt.conf DESTINATION .)
install(FILES ${ZEVADAV_QTBASE_RU} DESTINATION translations)
install(FILES ${zevadav_liberation} DESTINATION fonts)
# Under the names the program itself writes them by when it installs a missing face.
install(FILES resources/fonts/GOST_type_A.ttf DESTINATION fonts RENAME GOST_type_A.TTF)
install(FILES resources/fonts/Digirtu_.ttf DESTINATION fonts)
# The norm tables are compiled into the program; this copy is for a laboratory to start its own from.
install(FILES resources/norms/microclimate-norms.txt DESTINATION norms)
# The program and Qt Charts are under the GPL 3, Qt's base under the LGPL 3; the faces under their own.
install(FILES resources/fonts/OFL.txt resources/fonts/osifont-LICENSE.txt /usr/share/common-licenses/GPL-3
              /usr/share/common-licenses/LGPL-3
        DESTINATION licenses)
install(FILES /usr/share/doc/fonts-liberation2/copyright DESTINATION licenses RENAME Liberation-fonts.txt)
install(FILES /usr/share/doc/libxlsxwriter-dev/copyright DESTINATION licenses RENAME libxlsxwriter.txt)
# libpq and OpenSSL, linked into the program for the laboratory's server: the PostgreSQL licence, and
# OpenSSL's Apache 2.0 with its full text.
install(FILES /usr/share/doc/libpq-dev/copyright DESTINATION licenses RENAME PostgreSQL-libpq.txt)
install(FILES /usr/share/doc/libssl-dev/copyright DESTINATION licenses RENAME OpenSSL.txt)
install(FILES /usr/share/common-licenses/Apache-2.0 DESTINATION licenses)
