# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Copies the data tree into a program directory. Data files (fonts, palettes,
# sounds, the icon) follow the source; the settings file and the journals
# belong to the child once they exist and are left alone.
#   SOURCE, DEST   the data tree and the program directory
#   READ_ONLY      when true, only the program's own data: no Numbolix.ini,
#                  Protocols/ or Diaries/ (an installed tree, which the
#                  program never writes into)
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(rel ${files})
    # A .keep only holds an empty folder in git; an installed tree needs none.
    if(READ_ONLY AND rel MATCHES "(^|/)\\.keep$")
        continue()
    endif()
    set(src ${SOURCE}/${rel})
    set(dst ${DEST}/${rel})
    if(rel STREQUAL "Numbolix.ini" OR rel MATCHES "^(Protocols|Diaries)/")
        if(NOT READ_ONLY AND NOT EXISTS ${dst})
            get_filename_component(dir ${dst} DIRECTORY)
            file(MAKE_DIRECTORY ${dir})
            file(COPY_FILE ${src} ${dst})
        endif()
    else()
        get_filename_component(dir ${dst} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(COPY_FILE ${src} ${dst} ONLY_IF_DIFFERENT)
    endif()
endforeach()
if(NOT READ_ONLY)
    file(MAKE_DIRECTORY ${DEST}/Protocols ${DEST}/Diaries)
endif()
