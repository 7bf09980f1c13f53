# cmake -DOUTPUT=file.h -DINPUTS="a.png|b.png" -P embed_png.cmake
# Writes one byte array per PNG, named after the file (a_png, b_png), in the
# form wxBITMAP_PNG_FROM_DATA expects.
set(text "// Generated from data/icons by embed_png.cmake; do not edit.\n#pragma once\n")
string(REPLACE "|" ";" inputs "${INPUTS}")
foreach(input ${inputs})
  get_filename_component(name ${input} NAME_WE)
  file(READ ${input} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
  string(APPEND text "static const unsigned char ${name}_png[] = {\n${bytes}\n};\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
