# The Debian package (scripts/package.sh runs `cpack -G DEB` in the build folder). It holds everything
# `cmake --install` places below /usr and, only in the package, the files a Debian package carries: the
# copyright and changelog in share/doc/wavesifter, and the marker share/wavesifter/packaged that tells
# the program's update check to leave updating to the package manager (notify only).
set(WS_PACKAGE_MAINTAINER "Wavesifter maintainers <maintainers@users.noreply.c-seed-5ae3fbb8.example>"
    CACHE STRING "Maintainer named in the Debian package")

# Files of the package alone: a component that `cmake --install` leaves out unless asked for it.
set(WS_PACKAGE_FILES ${CMAKE_BINARY_DIR}/packaging/debian)
file(WRITE ${WS_PACKAGE_FILES}/packaged
     "This installation is managed by the Debian package manager: update it with apt, not from the program.\n")
# The date of the changelog entry: now, or SOURCE_DATE_EPOCH for a reproducible build.
string(TIMESTAMP _ws_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${WS_PACKAGE_FILES}/changelog
     "wavesifter (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Wavesifter ${PROJECT_VERSION}; what changed is in /usr/share/wavesifter/release_notes.md.\n\n"
     " -- ${WS_PACKAGE_MAINTAINER}  ${_ws_date}\n")
execute_process(COMMAND ${Python3_EXECUTABLE} ${WS_CLI_DOCS} gzip ${WS_PACKAGE_FILES}/changelog
                        ${WS_PACKAGE_FILES}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${WS_PACKAGE_FILES}/packaged DESTINATION ${WS_SHARE_DIR} COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${WS_PACKAGING_DIR}/copyright ${WS_PACKAGE_FILES}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wavesifter COMPONENT package EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavesifter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Wavesifter")
set(CPACK_PACKAGE_CONTACT ${WS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analysis workbench for data-logger time series")
# The extended description (the summary above is its first line); lines below 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Wavesifter imports the DAT files of autonomous data loggers (temperature,
depth, salinity, tilt, light, heart signals), groups them into projects and
derives charts from them: filters and signal arithmetic, level and slope
events, recurring event patterns, template matches and periodic statistics.
Every derived chart is a file of its own that carries the history of the
operations that produced it.
.
The package holds the Qt workbench (wavesifter) and the headless batch tool
(wavesifter-cli) over the same analyses.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Run-time dependencies: the Debian packages of the shared libraries the programs link (Qt, QCustomPlot,
# SQLite, pugixml, the C++ run-time), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is opened by name when the update check first downloads, so dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
# One package of the default files and the package's own component.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified package)
include(CPack)
