# Writes an assembler file holding every resource of a script and the table
# that platform/resources searches. Run in script mode by embed_resources().
file(STRINGS "${SCRIPT}" lines)
set(blobs "")
set(names "")
set(table "")
set(count 0)
set(line_no 0)
foreach(line IN LISTS lines)
  math(EXPR line_no "${line_no} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)[ \t]+([^ \t]+)")
    message(FATAL_ERROR "${SCRIPT}:${line_no}: expected 'TYPE ID FILE', got '${line}'")
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(id "${CMAKE_MATCH_2}")
  set(path "${BASE_DIR}/${CMAKE_MATCH_3}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${SCRIPT}:${line_no}: missing file ${path}")
  endif()
  string(REPLACE "\\" "\\\\" quoted "${path}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(APPEND blobs
    "    .balign 16\n"
    ".Lres${count}:\n"
    "    .incbin \"${quoted}\"\n"
    ".Lres${count}_end:\n"
    "    .byte 0\n")
  string(APPEND names ".Lname${count}: .asciz \"${type}\"\n")
  string(APPEND table
    "    .quad .Lname${count}, ${id}, .Lres${count}, .Lres${count}_end - .Lres${count}\n")
  math(EXPR count "${count} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"/* Generated from ${SCRIPT}; do not edit. */
    .section .rodata.embedded_resources,\"a\"
${blobs}
    .section .rodata.embedded_resource_names,\"a\"
${names}
    .section .data.rel.ro.embedded_resource_table,\"aw\"
    .balign 8
    .globl platform_resource_table
    .type platform_resource_table, @object
platform_resource_table:
${table}    .quad 0, 0, 0, 0
    .globl platform_resource_count
    .type platform_resource_count, @object
platform_resource_count:
    .quad ${count}
    .section .note.GNU-stack,\"\",@progbits
")
# Replace only when changed, so an unchanged script does not re-assemble.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
