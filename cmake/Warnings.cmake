# kelvorro_target_defaults(target): the flags every target of ours builds with.
function(kelvorro_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # No narrow literal may turn into a wxString silently: with LANG unset the
  # conversion yields an empty string for Polish text.
  target_compile_definitions(${target} PUBLIC wxNO_IMPLICIT_WXSTRING_ENCODING)
endfunction()
