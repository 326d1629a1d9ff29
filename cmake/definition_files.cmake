# Makes the definition files of the texture and colour picker from
# POV-Ray's own include files, keeping only the names that an exported scene
# can use: the export writes a texture name as `texture { NAME }` and a
# light's colour as `color NAME`, in the 1.0 scene language.
#   cmake -DCOLORS_INC=... -DTEXTURES_INC=... -DCOLORS_OUT=... -DTEXTURES_OUT=...
#         -P definition_files.cmake
#
# A name is kept by what its declaration's right-hand side is, read from its
# first word:
# - a texture, a pigment or a finish: a texture block takes each of them by
#   name;
# - a colour (`color`, `colour`, `rgb…`, `srgb…`), or an expression that
#   starts with a colour already kept (`White*0.05`): a texture block and a
#   light both take it.
# Everything else is left out: colour maps, materials, interiors (a texture
# block refuses them) and the include guards, which hold the language
# version (a number, not a material). Names of more than 19 characters do
# not fit the picker and are left out too. The names keep the order of
# their files; a name declared twice is listed once.

cmake_minimum_required(VERSION 3.20)
set(name_chars 19)

# The text without its comments, taken from left to right so that a "/*"
# inside a line comment ("//****") or a "//" inside a block comment starts
# nothing.
function(without_comments text out)
  set(code "")
  while(TRUE)
    string(FIND "${text}" "/" slash)
    if(slash EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${slash} before)
    math(EXPR next "${slash} + 1")
    string(SUBSTRING "${text}" ${next} 1 kind)
    string(APPEND code "${before}")
    math(EXPR after "${slash} + 2")
    string(SUBSTRING "${text}" ${after} -1 rest)
    if(kind STREQUAL "/")
      string(FIND "${rest}" "\n" end)
    elseif(kind STREQUAL "*")
      string(FIND "${rest}" "*/" end)
      if(NOT end EQUAL -1)
        math(EXPR end "${end} + 2")
      endif()
    else()
      string(APPEND code "/")
      string(SUBSTRING "${text}" ${next} -1 text)
      continue()
    endif()
    if(end EQUAL -1)
      set(text "")
      break()
    endif()
    string(SUBSTRING "${rest}" ${end} -1 text)
    string(APPEND code " ")
  endwhile()
  string(APPEND code "${text}")
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

function(declared_names file kinds out)
  file(READ ${file} text)
  # Comments hold no declarations, and a commented-out one must not count.
  without_comments("${text}" text)
  set(space "[ \t\r\n]")
  string(REGEX MATCHALL "#declare${space}+[A-Za-z_][A-Za-z0-9_]*${space}*=${space}*[A-Za-z_][A-Za-z0-9_]*"
         declarations "${text}")
  set(kept)
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^#declare${space}+([A-Za-z0-9_]+).*$" "\\1" name "${declaration}")
    string(REGEX REPLACE "^.*=${space}*([A-Za-z0-9_]+)$" "\\1" value "${declaration}")
    string(LENGTH "${name}" length)
    if(length GREATER name_chars OR name IN_LIST kept)
      continue()
    endif()
    if(value MATCHES "^(${kinds})$" OR value IN_LIST kept)
      list(APPEND kept ${name})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

function(write_definition_file names out)
  list(LENGTH names count)
  if(count EQUAL 0 OR count GREATER 150)
    message(FATAL_ERROR "${out}: ${count} names; the picker takes 1 to 150")
  endif()
  # DOS text: one name a line, CR LF.
  string(REPLACE ";" "\r\n" text "${names}")
  file(WRITE ${out}.new "${text}\r\n")
  file(RENAME ${out}.new ${out})
endfunction()

set(colour_kinds "color|colour|rgb|rgbf|rgbt|rgbft|srgb|srgbf|srgbt|srgbft")
declared_names(${COLORS_INC} "${colour_kinds}" colours)
declared_names(${TEXTURES_INC} "texture|pigment|finish|${colour_kinds}" textures)
write_definition_file("${colours}" ${COLORS_OUT})
write_definition_file("${textures}" ${TEXTURES_OUT})
