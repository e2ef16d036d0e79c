# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Install-time half of the installation (included by cmake_install.cmake, with
# CMAKE_INSTALL_PREFIX as given to `cmake --install --prefix`).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program_dir "${CMAKE_INSTALL_PREFIX}/lib/numbolix")

if(CMAKE_INSTALL_PREFIX MATCHES "[\n\r]")
    message(FATAL_ERROR "A launcher cannot name a folder with a line break: ${CMAKE_INSTALL_PREFIX}")
endif()

# The program directory holds the program's own data only: it is never
# written at run time, so it may belong to root. Each account keeps its
# settings and journals in a data folder of its own, whose Numbolix.ini
# starts as a copy of the template below share/ (or of the administrator's
# file, when there is one).
message(STATUS "Installing: ${root}/lib/numbolix (data tree)")
execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${NUMBOLIX_SOURCE_DIR}/data"
            "-DDEST=${root}/lib/numbolix" -DREAD_ONLY=ON
            -P "${NUMBOLIX_SOURCE_DIR}/tools/stage-data.cmake"
    RESULT_VARIABLE staged)
if(NOT staged EQUAL 0)
    message(FATAL_ERROR "Could not install the data tree into ${root}/lib/numbolix")
endif()
# Fonts and palettes the build made from their sources (NUMBOLIX_REMAKE_FONTS)
# take the committed ones' place.
if(NUMBOLIX_REMADE_DATA)
    message(STATUS "Installing: ${root}/lib/numbolix (fonts and palettes made by this build)")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${NUMBOLIX_REMADE_DATA}"
                "-DDEST=${root}/lib/numbolix" -DREAD_ONLY=ON
                -P "${NUMBOLIX_SOURCE_DIR}/tools/stage-data.cmake"
        RESULT_VARIABLE staged)
    if(NOT staged EQUAL 0)
        message(FATAL_ERROR "Could not install the made fonts into ${root}/lib/numbolix")
    endif()
endif()
# A settings file that an earlier install put beside the program keeps that
# install as it was (settings and journals beside the program).
if(EXISTS "${root}/lib/numbolix/${NUMBOLIX_SETTINGS_FILE_NAME}")
    message(STATUS "Keeping the settings beside the program: ${root}/lib/numbolix/${NUMBOLIX_SETTINGS_FILE_NAME}")
endif()

# Relative, so the whole prefix may move.
file(MAKE_DIRECTORY "${root}/bin")
foreach(program numbolix numbolix-passwd numbolix-report)
    message(STATUS "Installing: ${root}/bin/${program} -> ../lib/numbolix/${program}")
    file(REMOVE "${root}/bin/${program}")
    file(CREATE_LINK ../lib/numbolix/${program} "${root}/bin/${program}" SYMBOLIC)
endforeach()

# Earlier installs named the launcher after the program, and then after an id
# with a capital letter: one menu entry only, one description. Removed
# before the new ones are written, which are the same files where case does
# not count.
foreach(old applications/numbolix.desktop applications/org.numbolix.Numbolix.desktop
            applications/org.numbolix.Numbolix.Lernbericht.desktop
            metainfo/org.numbolix.Numbolix.metainfo.xml)
    if(EXISTS "${root}/share/${old}")
        message(STATUS "Removing what an older install left: ${root}/share/${old}")
        file(REMOVE "${root}/share/${old}")
    endif()
endforeach()

# A launcher's Exec value is quoted (with \ " ` $ escaped) and then a string,
# whose own \ doubles; % is the launcher's field-code sign.
function(launcher_quote path out)
    string(REPLACE "\\" "\\\\" q "${path}")
    string(REPLACE "\"" "\\\"" q "${q}")
    string(REPLACE "`" "\\`" q "${q}")
    string(REPLACE "$" "\\$" q "${q}")
    string(REPLACE "\\" "\\\\" q "${q}")
    string(REPLACE "%" "%%" q "${q}")
    set(${out} "\"${q}\"" PARENT_SCOPE)
endfunction()
# TryExec is a plain string: only \ is escaped there.
string(REPLACE "\\" "\\\\" NUMBOLIX_TRY_EXEC "${program_dir}/numbolix")
launcher_quote("${program_dir}/numbolix" NUMBOLIX_EXEC)
set(launcher "${root}/share/applications/${NUMBOLIX_APP_ID}.desktop")
message(STATUS "Installing: ${launcher}")
configure_file("${NUMBOLIX_SOURCE_DIR}/packaging/launcher.desktop.in" "${launcher}" @ONLY)
# The parents' launcher: the learning report of the account, in the browser.
string(REPLACE "\\" "\\\\" NUMBOLIX_REPORT_TRY_EXEC "${program_dir}/numbolix-report")
launcher_quote("${program_dir}/numbolix-report" NUMBOLIX_REPORT_EXEC)
set(launcher "${root}/share/applications/${NUMBOLIX_APP_ID}.Lernbericht.desktop")
message(STATUS "Installing: ${launcher}")
configure_file("${NUMBOLIX_SOURCE_DIR}/packaging/report-launcher.desktop.in" "${launcher}" @ONLY)

# Beside the launcher, for software centres.
set(OUT "${root}/share/metainfo/${NUMBOLIX_APP_ID}.metainfo.xml")
message(STATUS "Installing: ${OUT}")
include("${NUMBOLIX_SOURCE_DIR}/packaging/metainfo.cmake")
