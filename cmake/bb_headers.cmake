# bb_headers(<target>)
#
# Every folder under src/ is one library, and its headers are seen only by that library and by
# the targets that link it. Files include headers by their path under src/
# ("platform/core/world.h"), so src/ itself is never an include directory: each library gets an
# include root of its own in the build tree, build/include/<target>/<folder> -> src/<folder>.
# A file therefore finds the headers of its own folder and of the libraries its target links
# (directly or through them), and an include against the direction of the library graph does
# not build: "fatal error: flow/game_manager.h: No such file or directory".
#
# Call it in the folder's CMakeLists.txt, after the target is defined. A folder outside src/
# names the path its headers are included by: bb_headers(<target> <path>).
function(bb_headers target)
  if(ARGC GREATER 1)
    set(folder "${ARGV1}")
  else()
    file(RELATIVE_PATH folder "${BOARDBRAWL_SRC_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
