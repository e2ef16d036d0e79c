# Install-time half of the installation (included by cmake_install.cmake, with
# CMAKE_INSTALL_PREFIX as given to `cmake --install --prefix`).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program_dir "${CMAKE_INSTALL_PREFIX}/lib/numbolix")

if(CMAKE_INSTALL_PREFIX MATCHES "[\n\r]")
    message(FATAL_ERROR "A launcher cannot name a folder with a line break: ${CMAKE_INSTALL_PREFIX}")
endif()

# The settings file and the journals are the child's once they exist: an
# upgrade keeps names, scores and records. Everything else follows the source.
foreach(kept Numbolix.ini Protocols Diaries)
    if(EXISTS "${root}/lib/numbolix/${kept}")
        message(STATUS "Keeping: ${root}/lib/numbolix/${kept}")
    endif()
endforeach()
message(STATUS "Installing: ${root}/lib/numbolix (data tree)")
execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${NUMBOLIX_SOURCE_DIR}/data"
            "-DDEST=${root}/lib/numbolix" -P "${NUMBOLIX_SOURCE_DIR}/tools/stage-data.cmake"
    RESULT_VARIABLE staged)
if(NOT staged EQUAL 0)
    message(FATAL_ERROR "Could not install the data tree into ${root}/lib/numbolix")
endif()

# Relative, so the whole prefix may move.
message(STATUS "Installing: ${root}/bin/numbolix -> ../lib/numbolix/numbolix")
file(MAKE_DIRECTORY "${root}/bin")
file(REMOVE "${root}/bin/numbolix")
file(CREATE_LINK ../lib/numbolix/numbolix "${root}/bin/numbolix" SYMBOLIC)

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
# Earlier installs named the launcher after the program: one menu entry only.
if(EXISTS "${root}/share/applications/numbolix.desktop")
    message(STATUS "Removing the old launcher: ${root}/share/applications/numbolix.desktop")
    file(REMOVE "${root}/share/applications/numbolix.desktop")
endif()

# Beside the launcher, for software centres.
set(OUT "${root}/share/metainfo/${NUMBOLIX_APP_ID}.metainfo.xml")
message(STATUS "Installing: ${OUT}")
include("${NUMBOLIX_SOURCE_DIR}/packaging/metainfo.cmake")
