# The demo host's command line as a user meets it, one case a line: what it prints
# for --help, for a wrong option or argument count, for a folder given in place of
# a file and a file in place of a folder, for a folder, library or display that is
# not there, for a long path, for files it must not read (a device, a pipe, a huge
# file, a Windows device name), for a path that is not ASCII, for a session that
# checks nothing, for a machine that makes calls that it never makes on the original
# host, and the run that docs/demo.md shows. Each case is one run of the demo host,
# checked by run_case.cmake in a fresh folder of its own.
#   EMULATOR, DEMO_HOST, DLL   how to run the demo host, and the machine's DLL
#   DEBUG_FILE                 the DLL's .debug file, a file that is not a loadable DLL
#   STRAY_CALL_DLL             a machine that calls the service at the song position
#   XVFB_RUN                   xvfb-run, for docs/demo.md's run on a display of its own
#   SESSIONS                   the folder of the test sessions
#   SAMPLE_SESSION             the demo's sample session, which the README runs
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
demo_case(help_with_a_word 2 ARGS "--help|extra"
  "-DSTDERR_MATCH=^demo-host: --help takes no argument, not extra\n${usage}$" -DSTDOUT_EMPTY=ON)
demo_case(word_with_help 2 ARGS "${sample}|--help"
  "-DSTDERR_MATCH=^demo-host: --help takes no argument, not [^\n]*versionless_host.session\n${usage}$" -DSTDOUT_EMPTY=ON)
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

# Bad input: one line naming it, status 1, nothing run and nothing written.
demo_case(blocks_folder_missing 1 ARGS "--blocks|@DIR@/no_such_folder|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: --blocks [^\n]*/no_such_folder: no such folder\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(blocks_is_a_file 1 ARGS "--blocks|${sample}|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: --blocks [^\n]*versionless_host.session is a file, not a folder\n$" -DSTDOUT_EMPTY=ON)
demo_case(blocks_device_name 1 ARGS "--blocks|@DIR@/nul|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: --blocks [^\n]*/nul names Windows' device NUL, not a folder\n$" -DSTDOUT_EMPTY=ON
  -DNO_FILES=ON)
demo_case(session_is_folder 1 ARGS "--blocks|@DIR@|${SESSIONS}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/sessions is a folder, not a session file\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(session_missing 1 ARGS "--blocks|@DIR@|@DIR@/no_such.session|${DLL}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/no_such.session: no such file\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
# Nothing is read past its limit, nor waited for.
foreach(device /dev/zero /dev/urandom)
  get_filename_component(device_name ${device} NAME)
  demo_case(session_device_${device_name} 1 ARGS "--blocks|@DIR@|${device}|${DLL}"
    "-DSTDERR_MATCH=^demo-host: ${device} is a device, not a session file\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
endforeach()
demo_case(session_pipe 1 ARGS "--blocks|@DIR@|@DIR@/pipe.session|${DLL}" -DMADE_FILES=pipe.session:fifo
  "-DSTDERR_MATCH=^demo-host: [^\n]*/pipe.session is a named pipe \\(FIFO\\), not a session file\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(session_gigabyte 1 ARGS "--blocks|@DIR@|@DIR@/huge.session|${DLL}" -DMADE_FILES=huge.session:1G
  "-DSTDERR_MATCH=^demo-host: [^\n]*/huge.session is larger than 4 MiB: not a session file\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
# Windows' device names, in any letter case and with any extension: a session that
# would hang (AUX) or read as empty and pass (NUL).
foreach(name aux.session nul.session Con.txt COM1.session lpt9)
  string(REGEX REPLACE "[.].*" "" device "${name}")
  string(TOUPPER "${device}" device)
  demo_case(session_device_name_${name} 1 ARGS "--blocks|@DIR@|@DIR@/${name}|${DLL}"
    "-DSTDERR_MATCH=^demo-host: [^\n]*/${name} names Windows' device ${device}, not a session file\n$"
    -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
endforeach()
# A session's block files are checked with the session, before anything runs.
file(WRITE ${WORK}/load_device.session "load /dev/zero\n")
demo_case(session_loads_a_device 1 ARGS "--blocks|@DIR@|${WORK}/load_device.session|${DLL}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*load_device.session:1: cannot load '/dev/zero': no earlier step saves it, and /dev/zero is a device, not a block file\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
file(WRITE ${WORK}/save_device_name.session "save nul.blk\nexpect position 0\n")
demo_case(session_saves_to_a_device_name 1 ARGS "--blocks|@DIR@|${WORK}/save_device_name.session|${DLL}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*save_device_name.session:1: 'nul.blk' names Windows' device NUL, not a block file: give it another name\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
# A path that is not ASCII is opened and printed as UTF-8 (the file is not a session).
demo_case(session_utf8_path 1 ARGS "--blocks|@DIR@|@DIR@/chanté.session|${DLL}" -DGIVEN_FILES=chanté.session
  "-DSTDERR_MATCH=^demo-host: [^\n]*/session_utf8_path/chanté.session:1: unknown keyword 'a' "
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)

demo_case(dll_is_folder 1 ARGS "--blocks|@DIR@|${sample}|${SESSIONS}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/sessions is a folder, not a machine's DLL\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(dll_missing 1 ARGS "--blocks|@DIR@|${sample}|@DIR@/no_such.dll"
  "-DSTDERR_MATCH=^demo-host: [^\n]*/no_such.dll: no such file\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(dll_device 1 ARGS "--blocks|@DIR@|${sample}|/dev/zero"
  "-DSTDERR_MATCH=^demo-host: /dev/zero is a device, not a machine's DLL\n$" -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(dll_not_a_dll 1 ARGS "--blocks|@DIR@|${sample}|${sample}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*versionless_host.session: cannot load the machine library: not a 32-bit Windows DLL \\(Windows error 193\\)\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(dll_debug_file 1 ARGS "--blocks|@DIR@|${sample}|${DEBUG_FILE}"
  "-DSTDERR_MATCH=^demo-host: [^\n]*[.]debug: cannot load the machine library: not a loadable 32-bit DLL: [^\n(]+ \\(Windows error 998\\)\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
# A path longer than Windows' old limit of 260 characters, to a DLL that is there.
string(REPEAT "a" 200 long_folder)
string(REPEAT "b" 100 long_name)
file(MAKE_DIRECTORY ${WORK}/long/${long_folder})
file(COPY_FILE ${DLL} ${WORK}/long/${long_folder}/${long_name}.dll)
demo_case(dll_long_path 0 ARGS "--blocks|@DIR@|${sample}|${WORK}/long/${long_folder}/${long_name}.dll"
  "-DSTDOUT_MATCH=\ndemo host: every check held\n$" -DSTDERR_EMPTY=ON)
demo_case(empty_session 0 ARGS "--blocks|@DIR@|${SESSIONS}/empty.session|${DLL}"
  "-DSTDOUT_MATCH=1 machine \\(the machine under test\\)\n|\ndemo host: the session checked nothing: it has no verify, expect or about step\n$"
  -DSTDERR_EMPTY=ON -DNO_FILES=ON)
demo_case(no_display 1 ENV --unset=DISPLAY ARGS "--blocks|@DIR@|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: cannot open the host's windows: there is no display [^\n]*xvfb-run -a "
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)
demo_case(display_names_none 1 ENV DISPLAY=:7919 ARGS "--blocks|@DIR@|${sample}|${DLL}"
  "-DSTDERR_MATCH=^demo-host: cannot open the host's windows: DISPLAY is \":7919\", which names no display that can be opened [^\n]*xvfb-run -a [^\n]*\n$"
  -DSTDOUT_EMPTY=ON -DNO_FILES=ON)

# On the original host a machine calls only its nine services: a call of any other
# position, named (46, 93, 121, 122) or not (45), is a stray one and fails the
# session's checks; the stand-in's calls of services it may make (34, 48) do not.
foreach(call "46;1" "93;1" "121;1" "122;1" "45;1" "34;0" "48;0")
  list(GET call 0 position)
  list(GET call 1 exit)
  file(WRITE ${WORK}/stray_${position}.session "machine Kick\nposition ${position}\ntick\nexpect position ${position}\n")
  if(exit EQUAL 1)
    set(verdict "  host: the machine called service position ${position}\n[^\n]*\n> expect: position is ${position}: ok\ndemo host: the machine called 1 service position\\(s\\) that it never needs\ndemo host: 1 check\\(s\\) FAILED\n$")
  else()
    set(verdict "> tick 1 of this machine\n> expect: position is ${position}: ok\ndemo host: every check held\n$")
  endif()
  demo_case(stray_call_${position} ${exit} ARGS "--blocks|@DIR@|${WORK}/stray_${position}.session|${STRAY_CALL_DLL}"
    "-DSTDOUT_MATCH=${verdict}" -DSTDERR_EMPTY=ON -DNO_FILES=ON)
endforeach()

# The run that docs/demo.md shows, on a display of its own that ends with it, in the
# one Wine prefix that every test shares (WINEPREFIX, or build/wineprefix): nothing on
# stderr (no broken X connection of Wine's desktop, since --wait lets Wine's own
# processes end first), and without --blocks the block file in the folder it was
# run from.
demo_case(readme_run 0
  LAUNCH "${CMAKE_COMMAND}|-E|chdir|@DIR@|${XVFB_RUN}|-a|${EMULATOR}|--wait|${DEMO_HOST}"
  ARGS "${SAMPLE_SESSION}|${DLL}"
  "-DSTDOUT_MATCH=demo host: every check held\n$" -DSTDERR_EMPTY=ON)
if(NOT EXISTS ${WORK}/readme_run/song.blk)
  message("readme_run: no song.blk in the folder it was run from, ${WORK}/readme_run")
  set(failed "${failed} readme_run")
endif()

if(failed)
  message(FATAL_ERROR "failed:${failed}")
endif()
