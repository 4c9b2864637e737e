# The Debian package (scripts/package.sh runs cpack on a build): everything `cmake --install` puts under
# /usr. Its library dependencies are read off the program by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brickbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Brickbox maintainers <maintainers@users.noreply.c-seed-4f2a6cf7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "handheld brick-game console with nine games")
set(CPACK_PACKAGE_DESCRIPTION "Brickbox imitates the handheld brick-game consoles: a small screen of square
cells, score and speed read-outs and a few big buttons. It starts in the
block-stacking game and has eight more, played with the keyboard, the mouse,
a touch screen or a gamepad.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Java host runs when a Java runtime is there; without one the program plays all the same.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "default-jre-headless | java-runtime-headless")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
include(CPack)
