# Fuzz targets, built in a folder of their own with clang (make fuzz):
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMOLVEX_FUZZ=ON
# Each target feeds libFuzzer's inputs, under AddressSanitizer and UBSan, to
# one reader of text from outside: the record splitter and transform
# reader, the path and mesh reader, the script reader, the scene-file
# readers and the definition-file reader; a scene from outside to the two
# scene writers; and a model's zip archive to the making of its plain form.
# Their seed inputs live in tests/fuzz/corpus/TARGET; tests/fuzz/run_fuzzers
# runs them all.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz targets need clang++ (-DCMAKE_CXX_COMPILER=clang++)")
endif()

set(MOLVEX_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -O1 -g)

# Only the sources the readers need, so the fuzz build stays small.
add_library(molvex_fuzz_core STATIC
  platform/devices.cpp platform/files/cleanup.cpp platform/files/names.cpp platform/files/reading.cpp
  platform/files/writing.cpp platform/font.cpp platform/graphics.cpp platform/changed_region.cpp
  platform/stroked_text.cpp platform/png_writer.cpp platform/rgb_picture.cpp platform/script.cpp
  numbers/format_g.cpp numbers/number_stream.cpp
  ${FONT_DATA}
  scene/geometry.cpp scene/record_type.cpp scene/records.cpp scene/scene_files.cpp
  path/point_files.cpp path/triangle_list.cpp path/zip_archive.cpp scene/definition_names.cpp
  export/export_shared.cpp export/text_writer.cpp export/pov_scene.cpp export/pov_templates.cpp
  export/polyray_scene.cpp export/polyray_templates.cpp export/mesh_lines.cpp)
target_include_directories(molvex_fuzz_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_options(molvex_fuzz_core PUBLIC ${MOLVEX_FUZZ_FLAGS})
target_link_options(molvex_fuzz_core PUBLIC -fsanitize=address,undefined)
target_link_libraries(molvex_fuzz_core PUBLIC PNG::PNG Threads::Threads)

set(MOLVEX_FUZZ_TARGETS records point_files script scene_files definition_files export zip_archive)
foreach(name IN LISTS MOLVEX_FUZZ_TARGETS)
  add_executable(fuzz_${name} tests/fuzz/${name}_fuzz.cpp)
  target_link_libraries(fuzz_${name} PRIVATE molvex_fuzz_core)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  list(APPEND MOLVEX_FUZZ_EXECUTABLES fuzz_${name})
endforeach()
add_custom_target(fuzz_targets DEPENDS ${MOLVEX_FUZZ_EXECUTABLES})
