# basicrt_add_program(NAME PROG.BAS [more C++ sources...])
#
# An executable NAME built from a BASIC program: basicrt-translate writes its
# C++ into the build folder, again whenever the .BAS file changes, and the
# program links the runtime. Errors in the program are reported by the
# translator as FILE:LINE:COLUMN: message, and the build stops.
function(basicrt_add_program name source)
  get_filename_component(basic_source "${source}" ABSOLUTE)
  get_filename_component(stem "${source}" NAME_WE)
  set(cpp "${CMAKE_CURRENT_BINARY_DIR}/${name}_${stem}.cpp")
  add_custom_command(OUTPUT "${cpp}"
    COMMAND basicrt::basicrt-translate --cpp "${basic_source}" -o "${cpp}"
    DEPENDS "${basic_source}" basicrt::basicrt-translate
    COMMENT "Translating ${source}"
    VERBATIM)
  add_executable(${name} "${cpp}" ${ARGN})
  target_link_libraries(${name} PRIVATE basicrt::basicrt)
endfunction()
