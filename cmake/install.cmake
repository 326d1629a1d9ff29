# Installing for a Linux desktop, and the tests of what gets installed.
# Under the install prefix:
#   bin/molvex                                  the program
#   share/molvex/                               its data files (TEXTURES.DEF, COLORS.DEF)
#   share/man/man1/molvex.1                     the manual page
#   share/applications/molvex.desktop           the desktop entry
#   share/mime/packages/molvex.xml              the scene's file type
#   share/icons/hicolor/SIZExSIZE/apps/molvex.png
# The manual page and the desktop entry carry MOLVEX_VERSION; the icons are
# drawn at build time by the program's own drawing layer.
include(GNUInstallDirs)

install(TARGETS molvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The files the program reads at run time; each one listed here is
# installed in share/molvex/, where the program looks for them beside the
# folder it runs from.
set(MOLVEX_DATA_FILES ${DEFINITION_FILES})
if(MOLVEX_DATA_FILES)
  install(FILES ${MOLVEX_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/molvex)
endif()

configure_file(dist/molvex.1.in ${CMAKE_BINARY_DIR}/molvex.1 @ONLY)
configure_file(dist/molvex.desktop.in ${CMAKE_BINARY_DIR}/molvex.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/molvex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/molvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/molvex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# Up to 64 pixels each size is drawn on its own; larger ones are the
# 64-pixel picture scaled up by a whole factor.
set(MOLVEX_ICON_SIZES 16 32 48 64 128 256)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_executable(molvex_icon dist/draw_icon.cpp)
target_link_libraries(molvex_icon PRIVATE molvex_core)
set(ICON_FILES)
foreach(size IN LISTS MOLVEX_ICON_SIZES)
  list(APPEND ICON_FILES ${ICON_DIR}/molvex-${size}.png)
  install(FILES ${ICON_DIR}/molvex-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME molvex.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}
  COMMAND molvex_icon ${ICON_DIR} ${MOLVEX_ICON_SIZES}
  DEPENDS molvex_icon
  COMMENT "Drawing the icons")
add_custom_target(molvex_icons ALL DEPENDS ${ICON_FILES})

# The icons' pixels are checked by the unit tests.
string(REPLACE ";" "," icon_sizes "${MOLVEX_ICON_SIZES}")
target_compile_definitions(molvex_tests PRIVATE
  MOLVEX_ICON_DIR="${ICON_DIR}" MOLVEX_ICON_SIZES=${icon_sizes})
add_dependencies(molvex_tests molvex_icons)

# The desktop entry and the manual page pass their checkers without a
# single complaint.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(GROFF groff)
set(no_complaint [=[out=$("$@" 2>&1); status=$?; printf '%s' "$out"; [ $status -eq 0 ] && [ -z "$out" ]]=])
add_test(NAME dist.DesktopEntryValidates
         COMMAND sh -c "${no_complaint}" sh ${DESKTOP_FILE_VALIDATE} ${CMAKE_BINARY_DIR}/molvex.desktop)
add_test(NAME dist.ManualPageFormats
         COMMAND sh -c "${no_complaint}" sh ${GROFF} -man -ww -z ${CMAKE_BINARY_DIR}/molvex.1)

# What a session writes in the checkout stays out of git.
find_program(GIT git)
if(GIT)
  add_test(NAME dist.SessionFilesStayOutOfGit
           COMMAND ${CMAKE_SOURCE_DIR}/tests/dist/gitignore_test.sh ${GIT} ${CMAKE_SOURCE_DIR})
  set_tests_properties(dist.SessionFilesStayOutOfGit PROPERTIES SKIP_RETURN_CODE 77)
endif()

string(REPLACE ";" " " icon_size_words "${MOLVEX_ICON_SIZES}")
add_test(NAME dist.InstallIntoEmptyFolder
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dist/install_test.sh
                 ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${icon_size_words} ${MOLVEX_DATA_FILES})

# The scene's file type, built into a database by the shared MIME database's
# own tool beside the types every desktop has, and files named by GLib's
# reader of it, as a file manager names them.
find_program(UPDATE_MIME_DATABASE update-mime-database)
find_program(GIO gio)
find_file(FREEDESKTOP_MIME_TYPES freedesktop.org.xml PATHS /usr/share/mime/packages NO_DEFAULT_PATH)
add_test(NAME dist.SceneFileTypeIsRegistered
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dist/mime_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
                 ${UPDATE_MIME_DATABASE} ${GIO} ${FREEDESKTOP_MIME_TYPES})

# make run starts the program in the user's scenes folder, outside the
# checkout, made on first use with the example scene.
add_test(NAME dist.RunStartsInTheScenesFolder
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dist/scenes_folder_test.sh $<TARGET_FILE:molvex> ${CMAKE_SOURCE_DIR})
