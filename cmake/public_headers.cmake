# The headers that the public header reaches: itself and, transitively, every
# header of the repository it includes with quotes. Only these are installed,
# so a translated program cannot reach the runtime's other headers.
function(public_header_closure root_header source_dir out_var)
  set(seen "")
  set(queue "${root_header}")
  while(queue)
    list(POP_FRONT queue header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${header}")
    file(STRINGS "${source_dir}/${header}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND queue "${included}")
    endforeach()
  endwhile()
  # A change to any of them reruns the configuration, which lists them again.
  list(TRANSFORM seen PREPEND "${source_dir}/" OUTPUT_VARIABLE paths)
  set_property(DIRECTORY "${source_dir}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${paths})
  set(${out_var} "${seen}" PARENT_SCOPE)
endfunction()
