# How the targets of the project are made.

# The language standard and the warnings of one of our targets. A library
# asks its users for C++20 too, since its headers need it.
function(plimber_defaults target)
  get_target_property(type ${target} TYPE)
  if(type MATCHES "LIBRARY$")
    target_compile_features(${target} PUBLIC cxx_std_20)
  else()
    target_compile_features(${target} PRIVATE cxx_std_20)
  endif()
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                           $<$<BOOL:${PLIMBER_WERROR}>:-Werror>)
  endif()
endfunction()

# Makes `target` one layer of src/, the folder `folder`: its sources include
# "FOLDER/name.h" for its own headers, and only the layers it links can be
# included beside them. Each layer's include folder in the build tree holds
# a link to its own source folder and nothing else, so that an include of a
# layer the target does not link fails to build.
function(plimber_layer target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder}
         SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  plimber_defaults(${target})
endfunction()
