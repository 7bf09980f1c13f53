# -Werror only where we ask for it (CI and the developer targets in the
# Makefile): a packager's own flags or a newer compiler must not turn a
# warning into a broken build.
option(KELVORRO_WERROR "Treat compiler warnings as errors" OFF)

# kelvorro_target_defaults(target): the flags every target of ours builds with.
function(kelvorro_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${KELVORRO_WERROR}>:-Werror>)
  # No narrow literal may turn into a wxString silently: with LANG unset the
  # conversion yields an empty string for Polish text.
  target_compile_definitions(${target} PUBLIC wxNO_IMPLICIT_WXSTRING_ENCODING)
endfunction()
