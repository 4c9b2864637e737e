include(GNUInstallDirs)
# A game's program goes where Debian puts games (on the default PATH, beside bin/); it finds its data in
# ../share from there.
install(TARGETS brickbox RUNTIME DESTINATION games)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources DESTINATION ${CMAKE_INSTALL_DATADIR}/brickbox)
install(FILES ${PROJECT_SOURCE_DIR}/data/brickbox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/data/com.brickbox.classic.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brickbox)

# The manual page and the changelog go compressed, as Debian's tools expect them (no name or time in the
# gzip header, so that two builds are alike).
find_program(GZIP gzip REQUIRED)
set(brickbox_compressed)
foreach(source brickbox.6 changelog)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/data/${source}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/data
                     COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/data/${source} > ${compressed}
                     DEPENDS ${PROJECT_SOURCE_DIR}/data/${source} VERBATIM)
  list(APPEND brickbox_compressed ${compressed})
endforeach()
add_custom_target(brickbox_data ALL DEPENDS ${brickbox_compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/brickbox.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brickbox)

include(cmake/Package.cmake)
