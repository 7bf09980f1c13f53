if(KELVORRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KELVORRO_FUZZ)
  # Coverage feedback for all our code, not only the fuzzer entry points.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
