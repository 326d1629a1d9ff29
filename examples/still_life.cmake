# Builds the still life: runs examples/still_life.script headless in a
# folder of its own and renders the POV-Ray export there where povray is
# installed; with DOCS, also makes the README's two pictures, through JOIN,
# which keeps only their pixels, so that the same scene gives the same files.
#   cmake -DMOLVEX=<program> -DFOLDER=<output folder>
#         [-DDOCS=<docs folder> -DJOIN=<side-by-side tool>] -P still_life.cmake
#
# The folder is emptied first, so what it holds afterwards is what this run
# made: STILLIFE.CAD, .TEX and .WRL, VASE.SWP, MOLVEX.OUT, MOLVEX.PI, the two
# screenshots, and STILLIFE.png with povray.log from the render.

cmake_minimum_required(VERSION 3.20)
set(examples ${CMAKE_CURRENT_LIST_DIR})

foreach(required MOLVEX FOLDER)
  if(NOT ${required})
    message(FATAL_ERROR "still_life.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})

# The program rings the bell (a BEL on standard output) for every step it
# refuses; the script makes none, so a bell means a click missed its mark.
execute_process(COMMAND ${MOLVEX} --headless --script ${examples}/still_life.script
                WORKING_DIRECTORY ${FOLDER}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(ASCII 7 bell)
string(FIND "${output}" "${bell}" refused)
if(NOT status EQUAL 0 OR NOT refused EQUAL -1)
  message(FATAL_ERROR "The still-life script failed (exit code ${status}, a bell: ${refused}):\n${output}")
endif()
foreach(made STILLIFE.CAD STILLIFE.TEX STILLIFE.WRL VASE.SWP MOLVEX.OUT MOLVEX.PI
             still_life_yx.png still_life_iso.png)
  if(NOT EXISTS ${FOLDER}/${made})
    message(FATAL_ERROR "The still-life script did not write ${made}")
  endif()
endforeach()
message(STATUS "The still life is in ${FOLDER}")

# The export's camera block is commented out; the camera comes from the
# include header, copied beside the export so that the folder renders again
# with the same command.
configure_file(${examples}/still_life_camera.inc ${FOLDER}/still_life_camera.inc COPYONLY)
find_program(POVRAY povray)
if(NOT POVRAY)
  if(DOCS)
    message(FATAL_ERROR "The README's render needs povray (package povray)")
  endif()
  message(STATUS "povray is not installed: MOLVEX.OUT is left unrendered")
  return()
endif()
execute_process(COMMAND ${POVRAY} +MV1.0 +HIstill_life_camera.inc +IMOLVEX.OUT +OSTILLIFE.png
                        +W640 +H480 +A0.3 -D
                WORKING_DIRECTORY ${FOLDER}
                RESULT_VARIABLE status OUTPUT_FILE ${FOLDER}/povray.log ERROR_FILE ${FOLDER}/povray.log)
file(READ ${FOLDER}/povray.log log)
if(NOT status EQUAL 0 OR log MATCHES "Parse Error" OR NOT EXISTS ${FOLDER}/STILLIFE.png)
  message(FATAL_ERROR "povray could not render MOLVEX.OUT:\n${log}")
endif()
message(STATUS "Rendered ${FOLDER}/STILLIFE.png")

if(NOT DOCS)
  return()
endif()
if(NOT JOIN)
  message(FATAL_ERROR "still_life.cmake needs -DJOIN=... with DOCS")
endif()
file(MAKE_DIRECTORY ${DOCS})
execute_process(COMMAND ${JOIN} ${FOLDER}/still_life_yx.png ${FOLDER}/still_life_iso.png
                        ${DOCS}/still_life_views.png
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The two screenshots could not be joined")
endif()
execute_process(COMMAND ${JOIN} ${FOLDER}/STILLIFE.png ${DOCS}/still_life_render.png RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The render could not be copied")
endif()
message(STATUS "Wrote ${DOCS}/still_life_views.png and ${DOCS}/still_life_render.png")
