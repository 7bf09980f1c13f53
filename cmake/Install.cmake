# Installation layout (cmake --install, and the .deb through Package.cmake).
#
#   lib/kelvorro/          programs, driver libraries, signed catalog, config.ini,
#                          fonts/luximr.xml, installation.ini (the marker below)
#   bin/                   links to the programs in lib/kelvorro
#   share/locale, share/icons/hicolor, share/applications, share/metainfo,
#   share/man/man1, share/doc/kelvorro
#
# The programs keep one private folder because they load their drivers and
# read their catalog beside their own file; the executable's path comes from
# /proc/self/exe, so the links in bin/ lead there. installation.ini tells a
# program it is installed: it then saves data in the user's folder instead of
# beside itself, and finds its message catalogs through the key "Locale".
include(GNUInstallDirs)

set(KELVORRO_PROGRAM_DIR lib/kelvorro)
set(KELVORRO_PROGRAMS kelvorro kelvorro-cli kelvor-emulator)
set(KELVORRO_DRIVERS kelvcs kelvor solvar_service)

foreach(target ${KELVORRO_PROGRAMS})
  install(TARGETS ${target} RUNTIME DESTINATION ${KELVORRO_PROGRAM_DIR})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${KELVORRO_PROGRAM_DIR}/${target}\" \"\${bin}/${target}\" SYMBOLIC)
    message(STATUS \"Link: \${bin}/${target}\")")
endforeach()
install(TARGETS ${KELVORRO_DRIVERS} LIBRARY DESTINATION ${KELVORRO_PROGRAM_DIR})

# Made by the build beside the programs: the signed catalog files.
foreach(doc devices caps)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${doc}.jz ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${doc}.sign
          DESTINATION ${KELVORRO_PROGRAM_DIR})
endforeach()
# The shipped settings, not the build folder's copy a developer may have edited.
install(FILES ${PROJECT_SOURCE_DIR}/src/app/config.ini DESTINATION ${KELVORRO_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/fonts/luximr.xml DESTINATION ${KELVORRO_PROGRAM_DIR}/fonts)

file(RELATIVE_PATH locale_from_programs /root/${KELVORRO_PROGRAM_DIR} /root/${CMAKE_INSTALL_LOCALEDIR})
file(WRITE ${CMAKE_BINARY_DIR}/install/installation.ini
  "; Written by the installation: these programs are installed, so they save\n"
  "; data in the user's folder and read their message catalogs from Locale.\n"
  "Locale=${locale_from_programs}\n")
install(FILES ${CMAKE_BINARY_DIR}/install/installation.ini DESTINATION ${KELVORRO_PROGRAM_DIR})

# The sample memories the build writes (tools/kelvorro-samples), with what each shows.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvorro/samples)
install(FILES ${PROJECT_SOURCE_DIR}/data/samples/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvorro/samples)

install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/locale/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR}
        FILES_MATCHING PATTERN "kelvorro.mo")

# Desktop integration under the application's id.
set(KELVORRO_APP_ID pl.kelvor.kelvorro)
install(FILES ${PROJECT_SOURCE_DIR}/data/kelvorro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${KELVORRO_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/data/kelvorro.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${KELVORRO_APP_ID}.metainfo.xml)
set(icons ${PROJECT_SOURCE_DIR}/data/icons)
set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icons}/frameicon.png DESTINATION ${hicolor}/16x16/apps RENAME kelvorro.png)
install(FILES ${icons}/aaaaaaaaa.png DESTINATION ${hicolor}/48x48/apps RENAME kelvorro.png)
foreach(size 32 64 128 256)
  install(FILES ${icons}/kelvorro-${size}.png DESTINATION ${hicolor}/${size}x${size}/apps RENAME kelvorro.png)
endforeach()
install(FILES ${icons}/aaaaaaaaa.svg DESTINATION ${hicolor}/scalable/apps RENAME kelvorro.svg)

# Manual pages, compressed as Debian keeps them. The emulator's page carries
# the wire protocol (drivers/PROTOCOL.md), which is not installed otherwise.
find_program(GZIP gzip REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(man_dir ${CMAKE_BINARY_DIR}/install/man)
add_custom_command(OUTPUT ${man_dir}/kelvor-emulator.1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/protocol-man
          ${PROJECT_SOURCE_DIR}/docs/man/kelvor-emulator.1 ${PROJECT_SOURCE_DIR}/drivers/PROTOCOL.md
          > ${man_dir}/kelvor-emulator.1
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/protocol-man ${PROJECT_SOURCE_DIR}/docs/man/kelvor-emulator.1
          ${PROJECT_SOURCE_DIR}/drivers/PROTOCOL.md)
set(man_pages)
foreach(page kelvorro kelvorro-cli kelvor-emulator)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
  if(page STREQUAL kelvor-emulator)
    set(source ${man_dir}/kelvor-emulator.1)
  endif()
  set(out ${man_dir}/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${GZIP} -9n -c ${source} > ${out}
    DEPENDS ${source})
  list(APPEND man_pages ${out})
endforeach()
add_custom_target(kelvorro_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What Debian asks of every package's documentation folder: the copyright
# (machine-readable) and the changelog, compressed.
set(changelog ${CMAKE_BINARY_DIR}/install/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install
  COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog)
add_custom_target(kelvorro_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kelvorro)

# The user guide with its screenshots, and the schemas of the JSON exports it describes.
install(FILES ${PROJECT_SOURCE_DIR}/docs/instrukcja.md ${PROJECT_SOURCE_DIR}/docs/raport-dobowy.schema.json
        ${PROJECT_SOURCE_DIR}/docs/rozliczenie-miesieczne.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.png")
