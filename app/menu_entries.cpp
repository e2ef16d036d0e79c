#include "menu_entries.h"

#include <algorithm>

const std::vector<std::string> MainMenuEntries = {
    "Alfabet",
    "Plus bis 100 einfach",
    "Minus bis 100 einfach",
    "Plus bis 100 mittelschwer",
    "Minus bis 100 mittelschwer",
    "Plus mit 10 einfach",
    "Minus mit 10 einfach",
    "Plus mit 10 und 5 einfach",
    "Minus mit 10 und 5 einfach",
    "Plusminus einfach",
    "Plusminus mittelschwer",
    "Malnehmen einfach",
    "Malnehmen mittelschwer",
    "Malnehmen schwer",
    "Malnehmen mit 2",
    "Malnehmen mit 3",
    "Malnehmen mit 4",
    "Malnehmen mit 5",
    "Malnehmen mit 6",
    "Malnehmen mit 7",
    "Malnehmen mit 8",
    "Malnehmen mit 9",
    "",
    "Krach machen",
    "In das Tagebuch schreiben",
    "Tagebuch ansehen",
    "",
    "Lernstand ansehen",
    "Protokoll ansehen",
    "Namen aendern",
    "Test Anzeige",
    "Ueber das Programm",
    "",
    "Programm Beenden",
};

// The scored activities are exactly those before the first separator.
const int ScoredEntryCount = static_cast<int>(
    std::find(MainMenuEntries.begin(), MainMenuEntries.end(), "") - MainMenuEntries.begin());
