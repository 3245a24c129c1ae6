# Where `cmake --install` puts the programs and the files they ship, after the Filesystem Hierarchy
# Standard: programs in bin/, the manual and the release notes in share/wavesifter/ (found by the program
# through InstalledShareDirectory), the desktop entry, icons, file types, man pages and bash completion
# where the desktop and the shell look for them. User data never goes below the prefix (data root rules).
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(WS_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/wavesifter)
set(WS_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(WS_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS wavesifter-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WS_BUILD_GUI)
  install(TARGETS wavesifter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The help documents, the same texts the program carries inside itself.
file(GLOB WS_MANUAL_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/manual/*.png)
install(FILES ${CMAKE_SOURCE_DIR}/docs/manual/manual.md ${WS_MANUAL_PICTURES} DESTINATION ${WS_SHARE_DIR}/manual)
install(FILES ${CMAKE_SOURCE_DIR}/docs/release_notes.md DESTINATION ${WS_SHARE_DIR})

# The desktop: application menu entry, file types and icons.
install(FILES ${WS_PACKAGING_DIR}/wavesifter.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${WS_PACKAGING_DIR}/wavesifter-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME wavesifter.xml)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${WS_PACKAGING_DIR}/icons/wavesifter-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME wavesifter.png)
endforeach()
install(FILES ${WS_PACKAGING_DIR}/icons/wavesifter.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages and the bash completion, written from the programs' --help texts so that they follow every
# option; man pages compressed as Debian keeps them (no time stamp in the gzip header).
set(WS_CLI_DOCS ${WS_PACKAGING_DIR}/cli_docs.py)
set(WS_MAN_PAGES ${WS_GENERATED_DIR}/wavesifter-cli.1.gz)
add_custom_command(
  OUTPUT ${WS_GENERATED_DIR}/wavesifter-cli.1.gz ${WS_GENERATED_DIR}/wavesifter-cli.bash
  COMMAND Python3::Interpreter ${WS_CLI_DOCS} man-cli $<TARGET_FILE:wavesifter-cli> ${WS_GENERATED_DIR}/wavesifter-cli.1.gz ${PROJECT_VERSION}
  COMMAND Python3::Interpreter ${WS_CLI_DOCS} bash-cli $<TARGET_FILE:wavesifter-cli> ${WS_GENERATED_DIR}/wavesifter-cli.bash
  DEPENDS wavesifter-cli ${WS_CLI_DOCS}
  COMMENT "Man page and bash completion of wavesifter-cli from its --help texts"
  VERBATIM)
if(WS_BUILD_GUI)
  add_custom_command(
    OUTPUT ${WS_GENERATED_DIR}/wavesifter.1.gz
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${Python3_EXECUTABLE} ${WS_CLI_DOCS} man-workbench $<TARGET_FILE:wavesifter> ${WS_GENERATED_DIR}/wavesifter.1.gz ${PROJECT_VERSION}
    DEPENDS wavesifter ${WS_CLI_DOCS}
    COMMENT "Man page of the workbench from its --help text"
    VERBATIM)
  list(APPEND WS_MAN_PAGES ${WS_GENERATED_DIR}/wavesifter.1.gz)
endif()
add_custom_target(wavesifter_install_docs ALL DEPENDS ${WS_MAN_PAGES} ${WS_GENERATED_DIR}/wavesifter-cli.bash)
install(FILES ${WS_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${WS_GENERATED_DIR}/wavesifter-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME wavesifter-cli)
