# Strict warnings for our own targets; QUENTORA_WERROR turns them into errors.
option(QUENTORA_WERROR "Treat compiler warnings as errors" ON)

function(quentora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                           -Wnon-virtual-dtor -Wold-style-cast)
  if(QUENTORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
