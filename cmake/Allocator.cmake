# The programs allocate through mimalloc (Debian's libmimalloc2.0): a report
# is a hundred thousand short strings, and glibc's allocator took over a third
# of a full report's time making and freeing them. Linking the shared library
# replaces malloc for the whole process (toolkit and driver libraries too).
# Sanitizer and fuzz builds keep their own allocator.
option(KELVORRO_MIMALLOC "Link the programs with the mimalloc allocator" ON)
set(kelvorro_own_allocator OFF)
if(KELVORRO_SANITIZE OR KELVORRO_FUZZ OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(kelvorro_own_allocator ON)
endif()
if(KELVORRO_MIMALLOC AND NOT kelvorro_own_allocator)
  find_package(mimalloc 2.0 REQUIRED)
endif()

# The library is linked even though no symbol of it is named, so that it
# stays a dependency under --as-needed.
function(kelvorro_use_allocator target)
  if(KELVORRO_MIMALLOC AND NOT kelvorro_own_allocator)
    target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed mimalloc
                          -Wl,--pop-state)
  endif()
endfunction()
