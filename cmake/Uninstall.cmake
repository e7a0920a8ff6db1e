# SPDX-License-Identifier: MIT
# `cmake --build <build> --target uninstall`: removes every file the last install wrote, as
# listed in install_manifest.txt (the same as `xargs rm < install_manifest.txt`).
set(manifest ${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt)
if(NOT EXISTS ${manifest})
    message(FATAL_ERROR "Nothing to uninstall: ${manifest} does not exist (install first).")
endif()
file(STRINGS ${manifest} files)
foreach(file IN LISTS files)
    if(EXISTS $ENV{DESTDIR}${file} OR IS_SYMLINK $ENV{DESTDIR}${file})
        message(STATUS "Removing $ENV{DESTDIR}${file}")
        file(REMOVE $ENV{DESTDIR}${file})
    endif()
endforeach()
