# The Windows packages.
#
# plimber-VERSION-windows-x64.zip (cpack in the build folder): what
# cmake --install puts in one folder, with a README on how to start, in
# Japanese and English, as a Windows text file.
configure_file(${PROJECT_SOURCE_DIR}/cmake/README-windows.txt.in
               ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)

# plimber-VERSION-setup-x64.exe (the target "installer"): the same programs,
# the help page and the icons, put in place by an installer that
# packaging/plimber.nsi describes, made by Debian's makensis from a stripped
# cmake --install.
find_program(PLIMBER_MAKENSIS makensis)
set(PLIMBER_INSTALLER
    ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-setup-x64.exe)
if(NOT PLIMBER_MAKENSIS)
  message(WARNING "makensis missing (scripts/setup.sh --tests installs nsis): "
                  "no Windows installer")
  return()
endif()
set(stage ${PROJECT_BINARY_DIR}/installer-files)
add_custom_target(installer
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage}
          --strip
  COMMAND ${PLIMBER_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8
          -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage}
          -DICON=${PROJECT_SOURCE_DIR}/src/forms/icons/plimber.ico
          -DOUTFILE=${PLIMBER_INSTALLER}
          ${PROJECT_SOURCE_DIR}/packaging/plimber.nsi
  DEPENDS plimber plimber-cli
  BYPRODUCTS ${PLIMBER_INSTALLER}
  COMMENT "Making ${PROJECT_NAME}-${PROJECT_VERSION}-setup-x64.exe"
  VERBATIM)

if(PLIMBER_BUILD_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
  # Installed, used and removed under Wine, in a Wine prefix of its own. The
  # interpreter by its path: as a target it would be run under Wine.
  add_test(NAME windows_installer_made
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target installer)
  set_tests_properties(windows_installer_made PROPERTIES
    FIXTURES_SETUP windows_installer LABELS packaging)
  # Each install on a screen and in prefixes of its own, so the two run at
  # once.
  foreach(install every_user_on_a_japanese_system
          this_user_alone_on_an_english_system_with_a_desktop_shortcut)
    add_test(NAME windows_installer_${install}
      COMMAND ${Python3_EXECUTABLE}
              ${PROJECT_SOURCE_DIR}/tests/windows_installer_test.py
              ${CMAKE_CROSSCOMPILING_EMULATOR} ${PLIMBER_INSTALLER}
              ${PLIMBER_LINUX_CLI} Installs.test_${install})
    set_tests_properties(windows_installer_${install} PROPERTIES
      FIXTURES_REQUIRED windows_installer LABELS packaging TIMEOUT 900)
  endforeach()
endif()
