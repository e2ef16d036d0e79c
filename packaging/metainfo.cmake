# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Writes the AppStream metainfo file.
#   NUMBOLIX_SOURCE_DIR  the source tree
#   NUMBOLIX_APP_ID      the component id, also the launcher's file name
#   SCREENSHOT_URL       where docs/*.png are published, ending with "/"; when
#                        empty no screenshots are listed, for AppStream takes
#                        only web addresses for them
#   OUT                  the file to write
# Usable with -P on its own and included by install-tree.cmake.
set(shots
    "main-menu.png|The main menu: each activity in the colour of the child's grade, untried ones blinking|Das Hauptmenü: jede Übung in der Farbe der Note, noch nicht gespielte blinken"
    "drill.png|A task of \"Plus bis 100 einfach\"|Eine Aufgabe aus „Plus bis 100 einfach“"
    "result.png|The result of a run: percentage, grade and a comment|Das Ergebnis einer Runde: Prozent, Note und ein Kommentar"
    "progress-table.png|The progress table (\"Lernstand\")|Der Lernstand"
    "display-test.png|The display test: the code table|Test Anzeige: die Zeichentabelle"
    "display-test-colours.png|The display test: all characters and colours|Test Anzeige: alle Zeichen und Farben")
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
configure_file("${NUMBOLIX_SOURCE_DIR}/packaging/metainfo.xml.in" "${OUT}" @ONLY)
