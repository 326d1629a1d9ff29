# Writes OUT, a C++ file holding the stroked font (a Hershey .jhf text) and the
# 8x8 bitmap font (a PC screen font, gunzipped here) as byte arrays.
execute_process(COMMAND ${GZIP} -dc ${BITMAP} OUTPUT_FILE ${OUT}.psf RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${BITMAP}")
endif()

function(as_array file name result)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR bytes "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" body "${body}")
  set(${result} "extern const unsigned char ${name}[] = {\n${body}\n};\nextern const unsigned ${name}_size = ${bytes};\n" PARENT_SCOPE)
endfunction()

as_array(${HERSHEY} stroked_font_data stroked)
as_array(${OUT}.psf bitmap_font_data bitmap)
file(REMOVE ${OUT}.psf)
file(WRITE ${OUT} "// Generated from the font files at build time; do not edit.\nnamespace molvex {\n${stroked}\n${bitmap}\n}\n")
