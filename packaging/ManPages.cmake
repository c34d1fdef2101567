# The manual pages of plimber-cli and plimber, made by help2man from each
# program's own --help and --version, so that a page says what the program
# says; packaging/NAME.h2m adds the sections --help has not (examples, files,
# see also). Installed by cmake --install and in the Debian package.
find_program(PLIMBER_HELP2MAN help2man)
if(NOT PLIMBER_HELP2MAN)
  message(FATAL_ERROR "The manual pages need help2man: scripts/setup.sh "
                      "installs it (or build with -DPLIMBER_BUILD_MAN=OFF)")
endif()

# A page's date is the last commit's (help2man takes SOURCE_DATE_EPOCH), so
# that the same sources make the same page.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE plimber_source_date
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(plimber_source_date_env)
if(plimber_source_date)
  set(plimber_source_date_env SOURCE_DATE_EPOCH=${plimber_source_date})
endif()

# plimber_man_page(TARGET "what it does"): TARGET.1.gz in the build folder,
# made whenever TARGET or its .h2m changes.
function(plimber_man_page target summary)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  set(include ${PROJECT_SOURCE_DIR}/packaging/${target}.h2m)
  # Run by its bare name from PATH, so that its usage line names it so; the
  # desktop program needs a display for its options and gets the offscreen
  # one. A sanitizer build's leak check at exit has no say in the page.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env
            "PATH=$<TARGET_FILE_DIR:${target}>:$ENV{PATH}"
            QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${plimber_source_date_env}
            ${PLIMBER_HELP2MAN} --no-info
            "--name=${summary}" --include=${include} --output=${page}
            ${target}
    COMMAND gzip -9nf ${page}
    DEPENDS ${target} ${include}
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

plimber_man_page(plimber-cli "convert forum logs into .eml message files")
if(PLIMBER_BUILD_GUI)
  plimber_man_page(plimber
                   "desktop program that converts forum logs into .eml files")
endif()
