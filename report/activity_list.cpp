// The trainer's scored activities and the menu's grade colours, as the
// report needs them without the menu.
#include <algorithm>
#include <string>
#include <vector>

#include "report.h"
#include "report_text.h"

namespace {
// Only ASCII letters are upper-cased and every other byte stays, e.g. "Malnehmen mit 7" becomes
// "MALNEHMEN MIT 7".
std::string KeyBase(std::string_view activity) {
    std::string base(activity);
    for (char& c : base) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return base;
}
}  // namespace

const std::vector<std::string>& ScoredActivities() {
    // The position in this list is the menu place that MenuPlace returns.
    static const std::vector<std::string> activities = {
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
    };
    return activities;
}

std::string RecordTimeKey(std::string_view activity) {
    // "Alfabet" gives "ALFABET_RECORD_TIME"; two activities that differ only in ASCII letter case
    // share one key.
    return KeyBase(activity) + "_RECORD_TIME";
}

std::string RecordHolderKey(std::string_view activity) {
    return KeyBase(activity) + "_RECORD_HOLDER";
}

int MenuPlace(std::string_view activity) {
    const std::vector<std::string>& list = ScoredActivities();
    // A name not in the list gives the list's size, 22, so such activities sort after every scored
    // one; CountProtocol then orders them by name.
    return static_cast<int>(std::find(list.begin(), list.end(), activity) - list.begin());
}

int GradeMenuColour(int grade) {
    // Grade 0, which ActivityTally uses when no finished run exists, gets its own value; grades 3
    // and 4 share one colour, 5 and 6 another, and any grade outside 0 to 6 gets 15.
    switch (grade) {
        case 0:
            return -6;
        case 1:
            return 10;
        case 2:
            return 2;
        case 3:
        case 4:
            return 6;
        case 5:
        case 6:
            return 4;
        default:
            return 15;
    }
}
