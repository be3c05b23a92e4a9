# The Windows program and what its setup carries: a window program (no console) with its icon and
# version, and in the install tree the program, the two faces, Qt's Russian catalogue and qt.conf.
# scripts/windows-build.sh adds the DLLs the program needs and packs the tree with NSIS
# (packaging/windows/zevadav.nsi).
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
# The program is made in src/app: a target carries the icon across to it.
add_custom_target(zevadav-icon DEPENDS ${ZEVADAV_ICO})
add_dependencies(zevadav zevadav-icon)
configure_file(packaging/windows/zevadav.rc.in ${PROJECT_BINARY_DIR}/packaging/zevadav.rc @ONLY)
target_sources(zevadav PRIVATE ${PROJECT_BINARY_DIR}/packaging/zevadav.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/packaging/zevadav.rc PROPERTIES OBJECT_DEPENDS ${ZEVADAV_ICO})
set_target_properties(zevadav PROPERTIES WIN32_EXECUTABLE ON)

# Debian's catalogue of Qt 6.4's own texts (qt6-translations-l10n), the same Qt version as the build's.
find_file(ZEVADAV_QTBASE_RU qtbase_ru.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZEVADAV_QTBASE_RU)
    message(FATAL_ERROR "qtbase_ru.qm not found: install qt6-translations-l10n")
endif()

install(TARGETS zevadav RUNTIME DESTINATION .)
install(FILES packaging/windows/qt.conf DESTINATION .)
install(FILES ${ZEVADAV_QTBASE_RU} DESTINATION translations)
# Under the names the program itself writes them by when it installs a missing face.
install(FILES resources/fonts/GOST_type_A.ttf DESTINATION fonts RENAME GOST_type_A.TTF)
install(FILES resources/fonts/Digirtu_.ttf DESTINATION fonts)
# The norm tables are compiled into the program; this copy is for a laboratory to start its own from.
install(FILES resources/norms/microclimate-norms.txt DESTINATION norms)
# The program and Qt Charts are under the GPL 3, Qt's base under the LGPL 3; the faces under their own.
install(FILES resources/fonts/OFL.txt resources/fonts/osifont-LICENSE.txt /usr/share/common-licenses/GPL-3
              /usr/share/common-licenses/LGPL-3
        DESTINATION licenses)
