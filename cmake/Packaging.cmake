# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in a build configured for /usr with the program in
# /usr/games (scripts/package.sh). A native package: its version is the game's.
# dpkg-shlibdeps finds the libraries of every program and module in the package; the help
# engine's SQLite driver is a Qt plugin no program links against, so it is named here.
set(CPACK_PACKAGE_NAME codefuse)
set(CPACK_PACKAGE_VENDOR "The Codefuse developers")
set(CPACK_PACKAGE_CONTACT "The Codefuse developers <codefuse@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bomb-defusing code-breaking puzzle")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/codefuse/codefuse")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-wayland: the native window on a Wayland desktop. qt6-base-abi: the whole-number scale uses
# a Qt interface that holds only within one Qt release, so the package asks for the one it was
# built with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-wayland, qt6-base-abi (= ${Qt6_VERSION})")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A bomb is ticking and only its secret code of four coloured pegs will
defuse it. Enter a guess peg by peg; every row is answered with how many
pegs have the right colour in the right place and how many more have a
colour the code holds elsewhere. Find the code within the allowed guesses
and minutes to win.")
include(CPack)
