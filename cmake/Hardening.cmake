# Debian's hardening flags (dpkg-buildflags): the package's programs and
# libraries are built with them. The sanitizer and fuzz builds skip them: they
# instrument the same calls, and fortification needs optimisation.
option(KELVORRO_HARDENING "Build with Debian's hardening flags" ON)
if(KELVORRO_HARDENING AND NOT KELVORRO_SANITIZE AND NOT KELVORRO_FUZZ)
  add_compile_options(-fstack-protector-strong
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
