# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Writes the AppStream metainfo file.
#   NUMBOLIX_SOURCE_DIR  the source tree
#   NUMBOLIX_APP_ID      the component id, also the launcher's file name
#   SCREENSHOT_URL       where docs/*.png are published, ending with "/"; when
#                        empty no screenshots are listed, for AppStream takes
#                        only web addresses for them
#   OUT                  the file to write
# Its releases come from debian/changelog.
# Usable with -P on its own and included by install-tree.cmake.
# The project's web page; debian/control's Homepage names it too.
set(NUMBOLIX_HOMEPAGE "https://example.org/numbolix/")
set(shots
    "main-menu.png|The main menu: each activity in the colour of the child's grade, untried ones blinking|Das Hauptmenü: jede Übung in der Farbe der Note, noch nicht gespielte blinken"
    "drill.png|A task of \"Plus bis 100 einfach\"|Eine Aufgabe aus „Plus bis 100 einfach“"
    "result.png|The result of a run: percentage, grade and a comment|Das Ergebnis einer Runde: Prozent, Note und ein Kommentar"
    "progress-table.png|The progress table (\"Lernstand\")|Der Lernstand"
    "display-test.png|The display test: the code table|Test Anzeige: die Zeichentabelle"
    "display-test-colours.png|The display test: all characters and colours|Test Anzeige: alle Zeichen und Farben")
# AppStream 1.0 names the developer in <developer> and calls <developer_name>
# deprecated; Debian 12's 0.16 knows only <developer_name>. The file is
# written for the AppStream at hand (the newer form when there is none).
set(NUMBOLIX_DEVELOPER "  <developer id=\"org.numbolix\">\n    <name>Numbolix developers</name>\n  </developer>\n")
find_program(NUMBOLIX_APPSTREAMCLI appstreamcli)
if(NUMBOLIX_APPSTREAMCLI)
    execute_process(COMMAND "${NUMBOLIX_APPSTREAMCLI}" --version
                    OUTPUT_VARIABLE appstream_version ERROR_QUIET)
    if(appstream_version MATCHES "version: 0\\.")
        set(NUMBOLIX_DEVELOPER "  <developer_name>Numbolix developers</developer_name>\n")
    endif()
endif()

set(NUMBOLIX_SCREENSHOTS "")
if(SCREENSHOT_URL)
    if(NOT SCREENSHOT_URL MATCHES "^https?://[^<>&\"]+/$")
        message(FATAL_ERROR "SCREENSHOT_URL must be a web address ending with /: ${SCREENSHOT_URL}")
    endif()
    string(APPEND NUMBOLIX_SCREENSHOTS "  <screenshots>\n")
    set(type " type=\"default\"")
    foreach(shot IN LISTS shots)
        string(REPLACE "|" ";" parts "${shot}")
        list(GET parts 0 file)
        list(GET parts 1 caption)
        list(GET parts 2 caption_de)
        string(REPLACE "\"" "&quot;" caption "${caption}")
        string(APPEND NUMBOLIX_SCREENSHOTS
            "    <screenshot${type}>\n"
            "      <caption>${caption}</caption>\n"
            "      <caption xml:lang=\"de\">${caption_de}</caption>\n"
            "      <image>${SCREENSHOT_URL}${file}</image>\n"
            "    </screenshot>\n")
        set(type "")
    endforeach()
    string(APPEND NUMBOLIX_SCREENSHOTS "  </screenshots>\n")
endif()
# A release entry for each version of debian/changelog, newest first, dated
# by its entry's trailer line.
file(STRINGS "${NUMBOLIX_SOURCE_DIR}/debian/changelog" changelog)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(NUMBOLIX_RELEASES "")
set(version "")
foreach(line IN LISTS changelog)
    if(line MATCHES "^numbolix \\(([^)<>&\"]+)\\) ")
        set(version "${CMAKE_MATCH_1}")
    elseif(version AND line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(day "${CMAKE_MATCH_1}")
        set(year "${CMAKE_MATCH_3}")
        list(FIND months "${CMAKE_MATCH_2}" month)
        if(month LESS 0)
            message(FATAL_ERROR "debian/changelog: no month in: ${line}")
        endif()
        math(EXPR month "${month} + 1")
        if(month LESS 10)
            set(month "0${month}")
        endif()
        if(day LESS 10)
            set(day "0${day}")
        endif()
        string(APPEND NUMBOLIX_RELEASES
            "    <release version=\"${version}\" date=\"${year}-${month}-${day}\"/>\n")
        set(version "")
    endif()
endforeach()
if(NOT NUMBOLIX_RELEASES OR version)
    message(FATAL_ERROR "debian/changelog: every version needs its trailer line with the date")
endif()
configure_file("${NUMBOLIX_SOURCE_DIR}/packaging/metainfo.xml.in" "${OUT}" @ONLY)
