# The DLL as it ships: stripped, its debug information in a file beside it, the
# same bytes from every build of the same sources, and the package for musicians.
#
#   KEEPER_RELEASE_COMPILE_OPTIONS  how the code that goes into the DLL is compiled
#   KEEPER_RELEASE_LINK_OPTIONS     how the DLL is linked
#   keeper_release_dll(TARGET)      strips the linked DLL into KEEPER_DLL, with its
#                                   debug information in KEEPER_DEBUG_FILE
#   target release_package          the DLL, its .debug file, the zip and SHA256SUMS,
#                                   in KEEPER_PACKAGE_DIR

# Nothing in the machine raises an exception or asks for a type at run time, so
# neither the unwinder nor type information comes in. Each function and datum in a
# section of its own lets the linker drop what nothing calls. -g feeds the .debug
# file only. Folder names are mapped away (the last map that matches wins): sources
# are named from the top of the tree, the build folder is ".".
set(KEEPER_RELEASE_COMPILE_OPTIONS
  -g -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
  -ffunction-sections -fdata-sections
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)

# No time stamp in the PE header; a fixed image base (the one it has always had),
# which the linker would otherwise derive from the output's path.
set(KEEPER_RELEASE_LINK_OPTIONS
  -Wl,--gc-sections -Wl,--no-insert-timestamp -Wl,--image-base=0x6a700000)

set(KEEPER_DLL "${CMAKE_BINARY_DIR}/${KEEPER_DLL_NAME}")
set(KEEPER_DEBUG_FILE "${CMAKE_BINARY_DIR}/${KEEPER_DLL_NAME}.debug")
set(KEEPER_PACKAGE_DIR "${CMAKE_BINARY_DIR}/package")
set(KEEPER_ZIP_NAME "velkor-sorvane-${PROJECT_VERSION}-win32.zip")

# The linker writes the full DLL into unstripped/; what the tests load and what
# ships is the stripped copy, whose debug link names its .debug file. objcopy
# stamps the PE header with SOURCE_DATE_EPOCH, else with the time of the build:
# 0, as the linker leaves it.
function(keeper_release_dll target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/unstripped)
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(
    OUTPUT ${KEEPER_DLL} ${KEEPER_DEBUG_FILE}
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> ${KEEPER_DEBUG_FILE}
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${KEEPER_DEBUG_FILE} $<TARGET_FILE:${target}> ${KEEPER_DLL}
    DEPENDS ${target}
    COMMENT "Stripping ${KEEPER_DLL_NAME}; its debug information goes into ${KEEPER_DLL_NAME}.debug"
    VERBATIM)
  add_custom_target(velkor_sorvane_release ALL DEPENDS ${KEEPER_DLL} ${KEEPER_DEBUG_FILE})
endfunction()

# The zip holds the DLL, the musicians' README.txt and the licence; SHA256SUMS lists
# the DLL and the zip. The zip's times are those of the last commit. The package
# folder is the build's own and made anew each time, so that it holds this
# release's files and nothing else: make dist copies them into dist/ by name.
# The Python that runs the packaging and the checks of the built file: the first
# python3 on the PATH that has pefile (one of pyenv's may not).
function(keeper_python_with_pefile result candidate)
  execute_process(COMMAND ${candidate} -c "import pefile" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
find_program(Python3_EXECUTABLE NAMES python3 VALIDATOR keeper_python_with_pefile
             DOC "Python 3 with pefile, for the release and the checks of the built DLL")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(release_package
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KEEPER_PACKAGE_DIR}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/release/package.py
          --version ${PROJECT_VERSION} --source-dir ${CMAKE_SOURCE_DIR} --dll ${KEEPER_DLL} --debug-file ${KEEPER_DEBUG_FILE}
          --readme ${CMAKE_SOURCE_DIR}/tools/release/README.txt --license ${CMAKE_SOURCE_DIR}/LICENSE
          --zip-name ${KEEPER_ZIP_NAME} --out-dir ${KEEPER_PACKAGE_DIR}
  COMMENT "Packaging ${KEEPER_ZIP_NAME}"
  VERBATIM)
add_dependencies(release_package velkor_sorvane_release)
