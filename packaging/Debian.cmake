# The Debian package, plimber_VERSION_ARCH.deb (cpack -G DEB in the build
# folder): what cmake --install puts under /usr, with the package's
# copyright and changelog in /usr/share/doc/plimber. Its dependencies are
# those dpkg-shlibdeps finds in the programs (Debian's libqt6gui6 brings the
# platform and picture plugins the window loads at run time).
set(PLIMBER_PACKAGE_MAINTAINER "Plimber Works <maker@example.com>" CACHE STRING
    "The Debian package's maintainer, as \"Name <address>\"")
# The changelog's date is the last commit's, so that the same sources make
# the same package; without git, the time of configuring.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%cD
                OUTPUT_VARIABLE PLIMBER_PACKAGE_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT PLIMBER_PACKAGE_DATE)
  string(TIMESTAMP PLIMBER_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
               ${PROJECT_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/package/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/package/changelog)
add_custom_target(package_changelog ALL
  DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${PLIMBER_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert Japanese forum logs into .eml message files")
set(CPACK_PACKAGE_DESCRIPTION [[
Plimber turns old Japanese forum logs (plain-text captures of an online
service's forum reading, in Shift_JIS, EUC-JP or UTF-8) into folders of
message files, one .eml file per forum message, so that any mail reader
can show and thread them. It can also write the messages into an mbox
file or a Maildir, with MIME headers and in UTF-8 for today's mail readers.
.
This package holds the desktop program plimber and the command-line
program plimber-cli.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(DEFINED CACHE{PLIMBER_MAKER_WEB_ADDRESS})
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PLIMBER_MAKER_WEB_ADDRESS})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PLIMBER_BUILD_GUI)
  # The window's Japanese font, and xdg-open for the help page and the
  # editor.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, xdg-utils")
endif()
include(CPack)

if(PLIMBER_BUILD_TESTS AND PLIMBER_BUILD_GUI AND NOT CMAKE_CROSSCOMPILING)
  # Made by cpack, checked by Debian's tools, installed into a fresh Debian
  # root (ctest --preset packages).
  execute_process(COMMAND dpkg --print-architecture
                  OUTPUT_VARIABLE plimber_deb_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(NOT failed)
    add_test(NAME debian_package_made
      COMMAND ${CMAKE_CPACK_COMMAND} -G DEB
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(debian_package_made PROPERTIES
      FIXTURES_SETUP debian_package LABELS packaging)
    add_test(NAME debian_package
      COMMAND Python3::Interpreter
              ${PROJECT_SOURCE_DIR}/tests/debian_package_test.py
              ${PROJECT_BINARY_DIR}/${PROJECT_NAME}_${PROJECT_VERSION}_${plimber_deb_arch}.deb
              $<TARGET_FILE:plimber-cli>)
    set_tests_properties(debian_package PROPERTIES
      FIXTURES_REQUIRED debian_package LABELS packaging TIMEOUT 1800)
  endif()
endif()
