# Makes the shipped program: OUT = IN followed by the decryption stub STUB and a 12-byte trailer
# (the stub's length as a little-endian 32-bit word, then "ZELKSTUB"). The encryptor copies those
# stub bytes to the head of every self-decrypting output, and the stub finds its container at the
# end of its own image, so the stub's file must be exactly its image.
# With -DSTRIP=<strip program> the program's symbols and debug sections are removed first (from
# a copy; IN keeps them for debugging): stripping after appending would cut the stub off.
#   cmake -DIN=ZelkoBare.exe -DSTUB=zelkostub.exe -DOUT=Zelko.exe [-DSTRIP=strip] -P append_stub.cmake
cmake_policy(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../stub/pe_image.cmake)

foreach(var IN ITEMS IN STUB OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "append_stub.cmake: -D${var}=... is missing")
  endif()
endforeach()

pe_require_exact_image("${STUB}")
file(SIZE "${STUB}" length)

# CMake strings cannot hold a NUL byte, so the trailer's bytes are written by printf as octal
# escapes.
find_program(PRINTF printf REQUIRED)
set(escaped "")
foreach(shift 0 8 16 24)
  math(EXPR byte "(${length} >> ${shift}) & 255")
  math(EXPR d2 "${byte} / 64")
  math(EXPR d1 "(${byte} / 8) % 8")
  math(EXPR d0 "${byte} % 8")
  string(APPEND escaped "\\${d2}${d1}${d0}")
endforeach()
string(APPEND escaped "ZELKSTUB")
set(trailer "${OUT}.trailer")
execute_process(COMMAND ${PRINTF} "${escaped}" OUTPUT_FILE "${trailer}" RESULT_VARIABLE rc)
file(SIZE "${trailer}" trailer_size)
if(NOT rc EQUAL 0 OR NOT trailer_size EQUAL 12)
  message(FATAL_ERROR "append_stub.cmake: could not write the trailer ${trailer}")
endif()

if(STRIP)
  set(stripped "${OUT}.stripped")
  execute_process(COMMAND ${STRIP} --strip-all -o "${stripped}" "${IN}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE "${trailer}" "${stripped}")
    message(FATAL_ERROR "append_stub.cmake: ${STRIP} failed on ${IN}")
  endif()
  set(IN "${stripped}")
endif()

set(partial "${OUT}.partial")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${IN}" "${STUB}" "${trailer}"
                OUTPUT_FILE "${partial}" RESULT_VARIABLE rc)
file(SIZE "${IN}" in_size)
math(EXPR want "${in_size} + ${length} + 12")
if(rc EQUAL 0)
  file(SIZE "${partial}" got)
endif()
file(REMOVE "${trailer}")
if(STRIP)
  file(REMOVE "${stripped}")
endif()
if(NOT rc EQUAL 0 OR NOT got EQUAL want)
  file(REMOVE "${partial}")
  message(FATAL_ERROR "append_stub.cmake: could not write ${OUT}")
endif()
file(CHMOD "${partial}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${partial}" "${OUT}")
message(STATUS "${OUT}: the program (${in_size} bytes) and the stub image (${length} bytes) "
               "from offset ${in_size}")
