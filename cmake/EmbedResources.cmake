# embed_resources(<target> SCRIPT <file> BASE_DIR <dir> [DEPENDS <targets or files>...])
#
# Turns a resource script into an object library <target>. Linking it into an
# executable gives that executable its resource table, which
# platform/resources finds by (type, id). A script line is
#     TYPE  ID  FILE   [anything after the file is a comment, e.g. a role]
# with FILE relative to BASE_DIR; blank lines and lines starting with '#' are
# skipped. The files are pulled in with the assembler's .incbin, so nothing is
# read from disk at run time.
set(_EMBED_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/embed_resources_gen.cmake)

function(embed_resources target)
  cmake_parse_arguments(ER "" "SCRIPT;BASE_DIR" "DEPENDS" ${ARGN})
  if(NOT ER_SCRIPT OR NOT ER_BASE_DIR)
    message(FATAL_ERROR "embed_resources(${target}) needs SCRIPT and BASE_DIR")
  endif()
  get_filename_component(script "${ER_SCRIPT}" ABSOLUTE)
  get_filename_component(base "${ER_BASE_DIR}" ABSOLUTE)

  # The listed files are dependencies, so editing or regenerating one
  # re-embeds the table.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}")
  file(STRINGS "${script}" lines)
  set(files "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX MATCH "^[^ \t]+[ \t]+[^ \t]+[ \t]+([^ \t]+)" _ "${line}")
    if(CMAKE_MATCH_1)
      list(APPEND files "${base}/${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(out_s ${CMAKE_CURRENT_BINARY_DIR}/${target}_table.S)
  add_custom_command(
    OUTPUT ${out_s}
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=${script} -DBASE_DIR=${base} -DOUTPUT=${out_s}
            -P ${_EMBED_GENERATOR}
    DEPENDS ${script} ${files} ${_EMBED_GENERATOR} ${ER_DEPENDS}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${out_s})
  # .incbin'd files are not seen by the assembler's dependency scan.
  set_source_files_properties(${out_s} PROPERTIES OBJECT_DEPENDS "${files}")
  foreach(dep IN LISTS ER_DEPENDS)
    if(TARGET ${dep})
      add_dependencies(${target} ${dep})
    endif()
  endforeach()
endfunction()
