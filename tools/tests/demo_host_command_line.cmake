# The demo host's command line as a user meets it, one case a line: what it prints
# for --help, for a wrong option or argument count, for a folder given in place of
# a file, for a folder, library or display that is not there, for a path too long,
# for a session that checks nothing, and the run that the README shows. Each case is
# one run of the demo host, checked by run_case.cmake in a fresh folder of its own.
#   EMULATOR, DEMO_HOST, DLL   how to run the demo host, and the machine's DLL
#   XVFB_RUN                   xvfb-run, for the README's run on a display of its own
#   SESSIONS                   the folder of the test sessions
#   WORK                       a folder for the cases' own folders
#   RUN_CASE                   run_case.cmake
set(failed "")
set(usage "usage: demo-host \\[--trace\\] \\[--blocks DIR\\] SESSION-FILE MACHINE-DLL\n")
set(sample ${SESSIONS}/versionless_host.session)

# demo_case(NAME EXIT [ENV VAR=VALUE|--unset=VAR...] [LAUNCH a|b] [ARGS a|b|c] -Dcheck...):
# @DIR@ in the arguments is the case's own folder; LAUNCH replaces the plain
# EMULATOR|DEMO_HOST before the arguments.
function(demo_case name exit)
  cmake_parse_arguments(CASE "" "ARGS;LAUNCH" "ENV" ${ARGN})
  set(dir ${WORK}/${name})
  set(run ${EMULATOR}|${DEMO_HOST})
  if(CASE_LAUNCH)
    set(run "${CASE_LAUNCH}")
  endif()
  if(CASE_ENV)
    string(REPLACE ";" "|" env "${CASE_ENV}")
    set(run ${CMAKE_COMMAND}|-E|env|${env}|${run})
  endif()
  if(DEFINED CASE_ARGS)
    string(APPEND run "|${CASE_ARGS}")
  endif()
  string(REPLACE "@DIR@" "${dir}" run "${run}")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${run}" -DEXIT=${exit} -DFRESH_DIR=${dir}
                  ${CASE_UNPARSED_ARGUMENTS} -P ${RUN_CASE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(TIMESTAMP now "%H:%M:%S")
  message("=== ${now} ${name}: demo-host ${CASE_ARGS}\n${out}${err}")
  if(NOT status EQUAL 0)
    set(failed "${failed} ${name}" PARENT_SCOPE)
  endif()
endfunction()

# The Wine server and its helper processes, when a case starts them, hold that
# case's output pipes until they exit, seconds later. Started here with a file for
# their output, they serve every case that follows at once.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${DEMO_HOST} --help OUTPUT_FILE ${WORK}/wine_start.log
                ERROR_FILE ${WORK}/wine_start.log)

demo_case(help 0 ARGS "--help" "-DSTDOUT_MATCH=^${usage}" -DSTDERR_EMPTY=ON)
demo_case(unknown_option 2 ARGS "-x|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: unknown option -x\n${usage}$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(no_arguments 2
  "-DSTDERR_MATCH=^demo-host: give a session file and a machine DLL\n${usage}$" -DSTDOUT_EMPTY=ON)
demo_case(no_dll 2 ARGS "${sample}"
  "-DSTDERR_MATCH=^demo-host: give a machine DLL after the session file [^\n]*versionless_host.session\n${usage}$"
  -DSTDOUT_EMPTY=ON)
demo_case(one_argument_too_many 2 ARGS "${sample}|${DLL}|more"
  "-DSTDERR_MATCH=^demo-host: unexpected argument more: give one session file and one machine DLL\n${usage}$"
  -DSTDOUT_EMPTY=ON)
demo_case(blocks_without_folder 2 ARGS "${sample}|${DLL}|--blocks"
  "-DSTDERR_MATCH=^demo-host: --blocks needs a folder\n${usage}$" -DSTDOUT_EMPTY=ON)
demo_case(blocks_twice 2 ARGS "--blocks|@DIR@|--blocks|@DIR@|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: --blocks is given twice\n${usage}$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(blocks_folder_missing 2 ARGS "--blocks|@DIR@/no_such_folder|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: --blocks [^\n]*/no_such_folder: no such folder\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(session_is_folder 2 ARGS "--blocks|@DIR@|${SESSIONS}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/sessions is a folder; give a session file\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(dll_is_folder 2 ARGS "--blocks|@DIR@|${sample}|${SESSIONS}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/sessions is a folder; give the machine's DLL\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
string(REPEAT "a" 300 long_name)
demo_case(dll_path_too_long 2 ARGS "--blocks|@DIR@|${sample}|@DIR@/${long_name}.dll"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/${long_name}.dll: cannot load the machine library: the path is too long for Windows \\(Windows error 206\\)\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(dll_missing 2 ARGS "--blocks|@DIR@|${sample}|@DIR@/no_such.dll"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/no_such.dll: cannot load the machine library: no such file \\(Windows error 126\\)\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(dll_not_a_dll 2 ARGS "--blocks|@DIR@|${sample}|${sample}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*versionless_host.session: cannot load the machine library: not a 32-bit Windows DLL \\(Windows error 193\\)\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(empty_session 0 ARGS "--blocks|@DIR@|${SESSIONS}/empty.session|${DLL}"
  "-DSTDOUT_MATCH=1 machine \\(the machine under test\\)\n|\ndemo host: the session checked nothing: it has no verify, expect or about step\n$"
  -DSTDERR_EMPTY=ON -DNO_FILES=ON)
demo_case(no_display 2 ENV --unset=DISPLAY ARGS "--blocks|@DIR@|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: cannot open the host's windows: there is no display [^\n]*xvfb-run -a "
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(display_names_none 2 ENV DISPLAY=:7919 ARGS "--blocks|@DIR@|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: cannot open the host's windows: DISPLAY is \":7919\", which names no display that can be opened [^\n]*xvfb-run -a [^\n]*\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)

# The run that the README shows, on a display of its own that ends with it, in the
# one Wine prefix that every test shares (WINEPREFIX, or build/wineprefix): nothing on
# stderr (no broken X connection of Wine's desktop, since --wait lets Wine's own
# processes end first), and without --blocks the block file in the folder it was
# run from.
demo_case(readme_run 0
  LAUNCH "${CMAKE_COMMAND}|-E|chdir|@DIR@|${XVFB_RUN}|-a|${EMULATOR}|--wait|${DEMO_HOST}"
  ARGS "${SESSIONS}/../../demo_host/sample.session|${DLL}"
  "-DSTDOUT_MATCH=demo host: every check held\n$" -DSTDERR_EMPTY=ON)
if(NOT EXISTS ${WORK}/readme_run/song.blk)
  message("readme_run: no song.blk in the folder it was run from, ${WORK}/readme_run")
  set(failed "${failed} readme_run")
endif()

if(failed)
  message(FATAL_ERROR "failed:${failed}")
endif()
