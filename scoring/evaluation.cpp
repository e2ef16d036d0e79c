// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "evaluation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

#include "base.h"
#include "journals.h"
#include "platform_files.h"
#include "profile.h"
#include "protocol_line.h"
#include "score_store.h"
#include "settings.h"
#include "stored_scores.h"
#include "vidl.h"
#include "widgets.h"

namespace {
// What each grade 1 to 6 plays and shows (score_store.h grades a run).
struct GradeLook {
    const char* sound;
    int background;
};
constexpr std::array<GradeLook, 6> kGradeLooks = {{
    {"Sounds/Schlagzeug 1.wav", 2},
    {"Stimme/Jaah.wav", 2},
    {"Stimme/Gurgeln.wav", 6},
    {"Stimme/Lache verachtend.wav", 6},
    {"Stimme/Schlabber.wav", 4},
    {"Stimme/Oh no.wav", 4},
}};

const std::array<std::vector<const char*>, 6> kComments = {{
    {"Perfekt!", "Super!", "Wow!", "Cool!", "Streber!", "Voll einfach!", "Das ist doch fuer Babys!",
     "Das machst Du mit links!", "Bravo!", "Toll gemacht!", "Du bist der beste!"},
    {"Gut, mach weiter so", "Gut gemacht", "Es geht noch besser!", "Fast alles richtig!",
     "Uebung macht den Meister"},
    {"Mittelgut", "Das kannst Du besser!", "Gib nicht auf!", "Reicht fuer einen KFZ-Mechaniker!",
     "Konzentrieren!", "Nicht so schnell!"},
    {"Nicht besonders gut", "Nur eine 4?", "Uebung macht den Meister", "4 schafft doch jeder!",
     "Du brauchst Nachhilfe", "Versuche es nochmal"},
    {"Schlecht", "Ueben, Ueben, Ueben!", "Na, keine Lust oder keine Ahnung?",
     "Aller Anfang ist schwer", "Nimm die Zahlentafel", "Schwach", "Mathe kann man lernen",
     "Vielleicht naechstes mal"},
    {"Haha", "Loser!", "Idiot", "Du Stuemper!", "Versager", "Nachsitzen", "Fernsehverbot",
     "Computerverbot", "Das gibt Aerger", "Sehr schlecht", "Du braucht Uebung!",
     "Mann bist Du schlecht", "Bist wohl Anfaenger!", "Gib nicht auf!",
     "Mathe ist ganz einfach oder ganz schwer!", "Denk nach oder lass es sein!",
     "Frag Papa oder Mama wenn Du es nicht verstehst"},
}};

// KIND_COMMENTS: praise and encouragement only, for parents who do not want
// the classic lines' teasing; still several lines per grade, each fitting it.
const std::array<std::vector<const char*>, 6> kKindComments = {{
    {"Spitzenklasse!", "Ganz toll gerechnet!", "Du bist ein Rechenprofi!", "Hervorragend!",
     "Klasse, weiter so!", "Wunderbar gemacht!", "Da kannst Du stolz sein!", "Ausgezeichnet!"},
    {"Sehr gut gerechnet!", "Prima, fast alles richtig!", "Klasse Arbeit!",
     "Du bist auf einem tollen Weg!", "Schoen gemacht!", "Das war richtig gut!"},
    {"Gut gemacht, weiter so!", "Schon ganz ordentlich!", "Du bist auf einem guten Weg!",
     "Mit etwas Uebung klappt es noch besser!", "Weiter ueben, dann wird es noch besser!"},
    {"Mehr als die Haelfte geschafft!", "Jeder Versuch macht Dich besser!",
     "Bleib dran, Du schaffst das!", "Schritt fuer Schritt wird es besser!",
     "Probier es gleich noch einmal!", "Ueben macht stark!"},
    {"Nicht aufgeben, Du lernst jeden Tag dazu!", "Beim naechsten Mal klappt es besser!",
     "Lass Dir ruhig Zeit beim Rechnen!", "Die Zahlentafel kann Dir helfen!",
     "Aus Fehlern lernt man!", "Du schaffst das, probier es nochmal!"},
    {"Nicht traurig sein, das lernst Du noch!", "Jeder hat mal klein angefangen!",
     "Toll, dass Du es versucht hast!", "Mama oder Papa helfen Dir gern!",
     "Probier erst eine leichtere Uebung!", "Lass Dir Zeit, dann klappt es bald!",
     "Morgen geht es bestimmt schon besser!"},
}};

// The score store's duration after a rise of the percentage: a run that slow
// keeps the old time, so that stored times fit the progress table's column.
constexpr int kSlowestStoredDuration = 9999;

// Only numbers go through here; texts from outside are appended, never formatted.
template <typename... Values>
std::string Format(const char* format, Values... values) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, values...);
    return buffer.data();
}

void PlayEffect(const std::string& relative) {
    Vidl_PlaySound(SoundDirectory + relative, 1);
}

std::string ResultText(double percent, int grade) {
    std::string text = Format("Du hast %.0f%% richtig beantwortet", percent);
    if (percent == 100.0) text += " !";
    text += Format("\n\nDeine Note: %i", grade);
    const std::string comment = PickGradeComment(grade);
    if (!comment.empty()) text += "\n\n" + comment;
    return text;
}

std::string ScoreStoreTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::array<char, 32> stamp{};
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp.data(), stamp.size(), "%d.%m.%Y %H:%M", &local);
    return stamp.data();
}

// A flawless run against the stored record: the record keys to write and, when
// an existing record fell, its box and protocol line.
void PlanRecord(const ScoreKeys& keys, int elapsed, std::vector<IniWrite>& writes,
                StoredEvaluation& stored) {
    const int recordTime = IniReadInt(kRecordsSection, keys.recordTime, "0", SettingsFile);
    const std::string holder = IniReadString(kRecordsSection, keys.recordHolder, "", SettingsFile);
    // Time and holder always go together.
    const auto keep = [&] {
        writes.push_back({kRecordsSection, keys.recordTime, std::to_string(elapsed)});
        writes.push_back({kRecordsSection, keys.recordHolder, PlayerName});
    };
    if (recordTime <= 0) {
        keep();  // the first record is kept without a word
        return;
    }
    if (elapsed >= recordTime) return;

    const bool beaten = !holder.empty() && holder != PlayerName;
    stored.recordText = "NEUER REKORD !!!\n" +
                        (beaten ? "Du hast " + holder + " geschlagen" : std::string()) +
                        Format("\nDEINE NEUE BESTZEIT: %i Sekunden", elapsed);
    ProtocolEntry record;
    record.kind = ProtocolKind::Record;
    if (beaten) record.name = holder;
    stored.recordLine = ProtocolEntryText(record);
    keep();
}

void PlanScores(const std::string& activity, const ScoreKeys& keys, double percent, int grade,
                int elapsed, std::vector<IniWrite>& writes, StoredEvaluation& stored) {
    const std::string section = HighscoreSection(PlayerName);
    const StoredScores scores = ReadStoredScores(activity, "99999");
    const double storedPercent = scores.percent;
    int storedDuration = scores.duration;
    const int timesPlayed = scores.timesPlayed;
    const bool better = percent > storedPercent;
    const bool faster = !better && elapsed < storedDuration;

    if (percent >= storedPercent) {
        if (better) {
            storedDuration = kSlowestStoredDuration;
            writes.push_back({section, keys.percent, IniFloatText(percent)});
            writes.push_back({section, keys.grade, std::to_string(grade)});
        }
        if (elapsed < storedDuration) {
            writes.push_back({section, keys.duration, std::to_string(elapsed)});
        }
        // A record box has already praised this run.
        if (stored.recordText.empty() && storedPercent > 0) {
            if (better) {
                stored.hintText = "Du bist besser geworden!";
            } else if (faster) {
                stored.hintText = "Du bist schneller geworden!";
            }
        }
    }

    // A hand-edited count at the limit stays there rather than wrapping.
    const int played =
        timesPlayed < std::numeric_limits<int>::max() ? timesPlayed + 1 : timesPlayed;
    writes.push_back({section, keys.timesPlayed, std::to_string(played)});
    writes.push_back({section, keys.lastPlayed, ScoreStoreTimeStamp()});
}
}  // namespace

std::vector<std::string> GradeComments(int grade, bool kind) {
    if (grade < 1 || grade > 6) return {};
    const std::vector<const char*>& lines =
        (kind ? kKindComments : kComments)[static_cast<size_t>(grade - 1)];
    return {lines.begin(), lines.end()};
}

namespace {
// Only a number that reads as 0 asks for the classic lines: a missing key, an
// empty value or one that is no number keeps the kind ones.
bool KindCommentsWanted(const std::string& value) {
    size_t at = value.find_first_not_of(" \t");
    if (at == std::string::npos) return true;
    if (value[at] == '+' || value[at] == '-') ++at;
    // Read as IniReadInt reads a number: zeros, then anything but a digit.
    const size_t end = std::min(value.find_first_not_of('0', at), value.size());
    const bool zero = end > at && (end == value.size() || value[end] < '1' || value[end] > '9');
    return !zero;
}
}  // namespace

std::string PickGradeComment(int grade) {
    if (grade < 1 || grade > 6) return "";
    const bool kind =
        KindCommentsWanted(IniReadString("GENERAL", "KIND_COMMENTS", "1", SettingsFile));
    const std::vector<std::string> lines = GradeComments(grade, kind);
    return lines[static_cast<size_t>(NextRandom()) % lines.size()];
}

StoredEvaluation StoreEvaluation(const DrillOutcome& outcome) {
    StoredEvaluation stored;
    // No activity hands over an empty run; if one did, it scores 0 % rather
    // than dividing by zero. The sum is taken wide so that it cannot wrap.
    const int64_t total = int64_t{outcome.correctCount} + outcome.wrongCount;
    const double percent =
        total > 0 ? outcome.correctCount / (static_cast<double>(total) / 100.0) : 0.0;
    // A clock set back during the run gives no negative time.
    const int64_t seconds = std::time(nullptr) - outcome.startTime;
    const int elapsed =
        static_cast<int>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int>::max()));
    const int grade = GradeOfPercent(percent);
    const GradeLook& look = kGradeLooks[static_cast<size_t>(grade - 1)];
    const ScoreKeys keys = ScoreKeysOf(outcome.drillName);
    const double minutes = elapsed / 60.0;

    if (!outcome.aborted) {
        stored.resultText = ResultText(percent, grade);
        stored.resultSound = look.sound;
        stored.resultBackground = look.background;
    }
    const std::string line = ProtocolEntryText({.kind = ProtocolKind::Run,
                                                .activity = outcome.drillName,
                                                .minutes = minutes,
                                                .grade = outcome.aborted ? 0 : grade,
                                                .percent = percent,
                                                .aborted = outcome.aborted,
                                                .name = {}});
    stored.protocolStored = StoreProtocolLine(line) != 0;
    if (outcome.aborted) return stored;

    // Records and scores change together or not at all: one batch, one file
    // replacement. A run without any task is no flawless run.
    std::vector<IniWrite> writes;
    if (outcome.wrongCount == 0 && outcome.correctCount > 0) {
        PlanRecord(keys, elapsed, writes, stored);
    }
    if (outcome.correctCount > 0) {
        PlanScores(outcome.drillName, keys, percent, grade, elapsed, writes, stored);
    }
    if (!writes.empty()) stored.resultStored = IniWriteBatch(writes, SettingsFile) != 0;
    // The protocol tells of a record only once the file holds it.
    if (!stored.recordLine.empty() && stored.resultStored) {
        stored.protocolStored = StoreProtocolLine(stored.recordLine) != 0 && stored.protocolStored;
    }
    return stored;
}

void ShowEvaluation(const StoredEvaluation& stored) {
    if (!stored.resultText.empty()) {
        PlayEffect(stored.resultSound);
        Glyphbox_MessageBox(stored.resultText, "ERGEBNIS", 1, 15, stored.resultBackground, 0, 0);
    }
    // Right after the result, whose saving they are about.
    if (!stored.protocolStored) ShowProtocolFailure();
    if (!stored.resultStored) ShowErrorBox("Das Ergebnis konnte nicht gespeichert werden!");
    if (!stored.recordText.empty()) {
        PlayEffect("Sounds/Schlagzeug 1.wav");
        Glyphbox_MessageBox(stored.recordText, "NEUER REKORD", 1, 14, 0, 1, 0);
    }
    if (!stored.hintText.empty()) {
        PlayEffect("Sounds/Verwandeln.wav");
        Glyphbox_MessageBox(stored.hintText, "HINWEIS", 1, 15, 2, 1, 0);
    }
}

void EvaluateDrill(const DrillOutcome& outcome) {
    // Everything is on disk before the first box: a run ended while a box
    // shows (the display lost, the power cut) keeps its result.
    ShowEvaluation(StoreEvaluation(outcome));
}
