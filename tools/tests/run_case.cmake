# Runs one command and checks its exit status and its two output streams.
#   COMMAND       the command and its arguments, separated by |
#   EXIT          the exit status it must give
#   STDOUT_MATCH  regular expressions, separated by |, that stdout must each match
#   STDERR_MATCH  the same for stderr
#   STDOUT_EMPTY, STDERR_EMPTY   the stream must stay empty
#   FRESH_DIR     a folder emptied before the run
#   NO_FILES      FRESH_DIR must still be empty after the run
string(REPLACE "|" ";" command "${COMMAND}")
if(FRESH_DIR)
  file(REMOVE_RECURSE "${FRESH_DIR}")
  file(MAKE_DIRECTORY "${FRESH_DIR}")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- stdout\n${out}--- stderr\n${err}---")

set(failures "")
if(NOT "${status}" STREQUAL "${EXIT}")
  string(APPEND failures "exit status: expected ${EXIT}, got ${status}\n")
endif()
foreach(stream stdout stderr)
  string(TOUPPER ${stream} key)
  if(stream STREQUAL "stdout")
    set(text "${out}")
  else()
    set(text "${err}")
  endif()
  if(${key}_EMPTY AND NOT text STREQUAL "")
    string(APPEND failures "${stream}: expected nothing\n")
  endif()
  if(DEFINED ${key}_MATCH)
    string(REPLACE "|" ";" patterns "${${key}_MATCH}")
    foreach(pattern IN LISTS patterns)
      if(NOT text MATCHES "${pattern}")
        string(APPEND failures "${stream}: expected a match of '${pattern}'\n")
      endif()
    endforeach()
  endif()
endforeach()
if(NO_FILES)
  file(GLOB written "${FRESH_DIR}/*")
  if(written)
    string(APPEND failures "expected no file written, found: ${written}\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
