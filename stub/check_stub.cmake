# Build check of the stub (cmake -DEXE=zelkostub.exe -DOBJDUMP=objdump -P check_stub.cmake): its
# file is exactly its image, and it imports only libraries that the loader always takes from the
# system folder (known DLLs), never from the folder of a downloaded self-decrypting file.
cmake_policy(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/pe_image.cmake)

pe_require_exact_image("${EXE}")

set(ALLOWED kernel32.dll user32.dll gdi32.dll msvcrt.dll)
execute_process(COMMAND ${OBJDUMP} -p "${EXE}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "${EXE}: no import table found")
endif()
foreach(line ${lines})
  string(REGEX REPLACE "DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST ALLOWED)
    message(FATAL_ERROR "${EXE} imports ${dll}: only ${ALLOWED} may be imported; load other "
                        "libraries by their full path in the system folder")
  endif()
endforeach()
file(SIZE "${EXE}" size)
message(STATUS "zelkostub: ${size} bytes, imports only known system libraries")
