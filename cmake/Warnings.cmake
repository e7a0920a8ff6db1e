# SPDX-License-Identifier: MIT
# Strict warnings for the project's own targets; errors under CI.
add_library(codefuse_warnings INTERFACE)
target_compile_options(codefuse_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(CODEFUSE_WERROR)
    target_compile_options(codefuse_warnings INTERFACE -Werror)
endif()
