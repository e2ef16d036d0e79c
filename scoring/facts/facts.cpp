// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "facts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {
constexpr int32_t kTimesMax = 10;
constexpr int32_t kWithin = 20;

// a <= b <= 10: row a holds 11 - a facts.
int32_t TimesIndex(int32_t a, int32_t b) {
    // Row a starts after rows 0 to a-1, which hold 11 + 10 + ... facts, a(23 - a)/2 in all; e.g.
    // 2x5 is 21 + 3 = 24, after the 11 facts of row 0 and the 10 of row 1.
    return a * (2 * (kTimesMax + 1) - a + 1) / 2 + (b - a);
}

// a <= b, a + b <= 20: row a holds 21 - 2a facts.
int32_t PlusIndex(int32_t a, int32_t b) {
    // The rows before a hold 21 + 19 + ... = 21a - a(a - 1) facts; e.g. 3+7 lands at 63 - 6 + 4 =
    // 61.
    return a * (kWithin + 1) - a * (a - 1) + (b - a);
}

// 0 <= b <= a <= 20: row a holds a + 1 facts.
int32_t MinusIndex(int32_t a, int32_t b) {
    // Rows 0 to a-1 hold 1 + 2 + ... + a facts; e.g. 4-2 is 10 + 2 = 12.
    return a * (a + 1) / 2 + b;
}

// Lists the facts in the same row order as the three index functions, times then plus then minus,
// so a fact's FactIndex is its position here and FactAt can read it back.
std::vector<Fact> MakeFactTable() {
    std::vector<Fact> table;
    table.reserve(kFactCount);
    for (int32_t a = 0; a <= kTimesMax; ++a) {
        for (int32_t b = a; b <= kTimesMax; ++b) table.push_back({FactFamily::kTimes, a, b});
    }
    for (int32_t a = 0; 2 * a <= kWithin; ++a) {
        for (int32_t b = a; a + b <= kWithin; ++b) table.push_back({FactFamily::kPlus, a, b});
    }
    for (int32_t a = 0; a <= kWithin; ++a) {
        for (int32_t b = 0; b <= a; ++b) table.push_back({FactFamily::kMinus, a, b});
    }
    return table;
}

const std::vector<Fact>& FactTable() {
    // Built once, on the first call, and shared by every later one.
    static const std::vector<Fact> table = MakeFactTable();
    return table;
}

// A decimal operand of one or two digits without a leading zero; moves `at`.
bool ReadOperand(std::string_view text, size_t& at, int32_t& value) {
    const size_t start = at;
    value = 0;
    // At most three digits are taken, so a longer number stops here and is refused rather than
    // read on; `at` stays past what was read even when the operand is refused.
    while (at < text.size() && at - start < 3 && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    const size_t length = at - start;
    if (length == 0 || length > 2) return false;
    // "0" is an operand but "07" is not; "12" gives 12 and true, "123" gives false.
    return !(length == 2 && text[start] == '0');
}

int32_t Digits(int32_t value) {
    // Counts the decimal digits of the magnitude, at least one: 0 and 7 give 1, 100 gives 3.
    int32_t digits = 1;
    for (int32_t v = value < 0 ? -value : value; v >= 10; v /= 10) ++digits;
    return digits;
}

bool SameDate(const FactBook& book, const std::tm& time) {
    // A book whose practiceDay is below 0 matches no date, so its first line always starts a
    // practice day.
    return book.practiceDay >= 0 && time.tm_year == book.lastYear &&
           time.tm_mon == book.lastMonth && time.tm_mday == book.lastMonthDay;
}

void NoteWrongAnswer(FactRecord& record, int32_t typed) {
    auto& wrong = record.wrongAnswers;
    auto it = std::find_if(wrong.begin(), wrong.end(),
                           [typed](const FactWrongAnswer& w) { return w.typed == typed; });
    if (it == wrong.end()) {
        // A new wrong answer enters last with count 1, which keeps the list in falling order, as
        // every entry counts at least 1.
        wrong.push_back({typed, 1});
        return;
    }
    // Ties keep their order: [5:3, 7:2, 9:2] with 9 typed again becomes [5:3, 9:3, 7:2].
    ++it->count;
    // Keep the most frequent first: move it up past those it now outnumbers.
    while (it != wrong.begin() && (it - 1)->count < it->count) {
        std::iter_swap(it - 1, it);
        --it;
    }
}

AnswerJudgement Judge(const FactBook& book, const TaskLine& line) {
    // A wrong answer is wrong however fast; only a right one is judged by time, and a negative
    // time means none was measured.
    if (line.typed != line.answer) return AnswerJudgement::kWrong;
    if (line.milliseconds < 0) return AnswerJudgement::kUntimed;
    const int32_t threshold = ThresholdMs(book, line.answer);
    if (line.milliseconds <= threshold) return AnswerJudgement::kFluent;
    // Twice the threshold is taken wide so it cannot wrap; with 3000 ms, 2500 is fluent, 4000 slow
    // and 6500 very slow.
    if (line.milliseconds > 2 * static_cast<int64_t>(threshold)) return AnswerJudgement::kVerySlow;
    return AnswerJudgement::kSlow;
}

// Only the first answer of a practice day moves the box; an untimed right
// answer moves none, as its speed is unknown.
void MoveBox(FactRecord& record, AnswerJudgement judgement, int32_t day, int64_t place) {
    const int32_t before = record.box;
    // Box 0 marks a fact never answered; any first answer, even a wrong or untimed one, puts it in
    // box 1 at least.
    if (before == 0) {
        // The first answer ever: a fluent one starts a box higher, as a known card would.
        record.box = judgement == AnswerJudgement::kFluent ? 2 : 1;
        record.boxDay = day;
    } else if (record.lastDay == day) {
        return;
    } else if (judgement == AnswerJudgement::kWrong) {
        record.box = 1;
        record.boxDay = day;
    } else if (judgement == AnswerJudgement::kSlow || judgement == AnswerJudgement::kVerySlow) {
        // A slow answer costs one box, never below box 1. An untimed answer, and a fluent one not
        // yet due, fall through with box and boxDay unchanged.
        record.box = std::max(1, before - 1);
        record.boxDay = day;
    } else if (judgement == AnswerJudgement::kFluent && IsDue(record, day)) {
        // In box 5 a due fact stays, and waits its 16 days again.
        record.box = std::min(5, before + 1);
        record.boxDay = day;
    }
    // A first fluent answer counts as a move from box 1 to 2.
    if (record.box > std::max(before, 1)) {
        // movedUpLine is the answer's place among the book's fact answers, the order MovedUpToday
        // sorts by.
        record.movedUpDay = day;
        record.movedUpLine = place;
    }
}
}  // namespace

// The fact's slot in FactBook::facts and in FactTable. Times and plus expect a <= b, as FactOfTask
// and the table store them; an unknown family gives 0.
int32_t FactIndex(const Fact& fact) {
    switch (fact.family) {
        case FactFamily::kTimes:
            return TimesIndex(fact.a, fact.b);
        case FactFamily::kPlus:
            return kTimesFactCount + PlusIndex(fact.a, fact.b);
        case FactFamily::kMinus:
            return kTimesFactCount + kPlusFactCount + MinusIndex(fact.a, fact.b);
    }
    return 0;
}

Fact FactAt(int32_t index) {
    // An index out of range gives the first or last fact instead of reading past the table.
    return FactTable()[static_cast<size_t>(std::clamp(index, 0, kFactCount - 1))];
}

int32_t FamilyFirstIndex(FactFamily family) {
    switch (family) {
        case FactFamily::kTimes:
            return 0;
        case FactFamily::kPlus:
            return kTimesFactCount;
        case FactFamily::kMinus:
            return kTimesFactCount + kPlusFactCount;
    }
    return 0;
}

int32_t FamilyFactCount(FactFamily family) {
    switch (family) {
        case FactFamily::kTimes:
            return kTimesFactCount;
        case FactFamily::kPlus:
            return kPlusFactCount;
        case FactFamily::kMinus:
            return kMinusFactCount;
    }
    return 0;
}

bool FactOfTask(const TaskLine& line, Fact& fact) {
    const std::string_view text = line.expression;
    size_t at = 0;
    int32_t a = 0;
    int32_t b = 0;
    // The expression must be exactly operand, one sign character, operand, with nothing between or
    // after: "7x3" parses, "7 x 3" does not.
    if (!ReadOperand(text, at, a) || at >= text.size()) return false;
    const char operation = text[at++];
    if (!ReadOperand(text, at, b) || at != text.size()) return false;
    Fact found;
    if (operation == 'x') {
        if (a > kTimesMax || b > kTimesMax) return false;
        // Times and plus are stored smaller operand first, so "7x3" and "3x7" are one fact; minus
        // keeps its order, so "12-5" is (12, 5).
        found = {FactFamily::kTimes, std::min(a, b), std::max(a, b)};
    } else if (operation == '+') {
        if (a + b > kWithin) return false;
        found = {FactFamily::kPlus, std::min(a, b), std::max(a, b)};
    } else if (operation == '-') {
        if (a > kWithin || b > a) return false;
        found = {FactFamily::kMinus, a, b};
    } else {
        return false;
    }
    // A line whose answer is not the task's is foreign: it would teach a wrong fact.
    if (FactAnswer(found) != line.answer) return false;
    fact = found;
    return true;
}

int32_t FactAnswer(const Fact& fact) {
    switch (fact.family) {
        case FactFamily::kTimes:
            return fact.a * fact.b;
        case FactFamily::kPlus:
            return fact.a + fact.b;
        case FactFamily::kMinus:
            return fact.a - fact.b;
    }
    return 0;
}

bool IsTrivialFact(const Fact& fact) {
    switch (fact.family) {
        case FactFamily::kTimes:
            // Facts a learner surely knows: times with 0, 1 or 10 (a <= b, so a <= 1 covers either
            // side), plus with 0, minus of 0 or down to 0. AddTaskLine times these to measure
            // typing speed.
            return fact.a <= 1 || fact.b == 10;
        case FactFamily::kPlus:
            return fact.a == 0;
        case FactFamily::kMinus:
            return fact.b == 0 || fact.a == fact.b;
    }
    return false;
}

int FactStateColour(FactState state) {
    switch (state) {
        case FactState::kSicher:
            return 10;
        case FactState::kFluessig:
            return 2;
        case FactState::kLangsam:
            return 6;
        case FactState::kFalsch:
            return 4;
        case FactState::kNochNie:
            return 8;
    }
    return 8;
}

std::string FactText(const Fact& fact, const FactSigns& signs) {
    // Any family other than times and plus takes the minus sign.
    const char* sign = fact.family == FactFamily::kTimes  ? signs.times
                       : fact.family == FactFamily::kPlus ? signs.plus
                                                          : signs.minus;
    return std::to_string(fact.a) + sign + std::to_string(fact.b);
}

const char* FactStateName(FactState state) {
    switch (state) {
        case FactState::kSicher:
            return "sicher";
        case FactState::kFluessig:
            return "fl\xC3\xBCssig";
        case FactState::kLangsam:
            return "langsam";
        case FactState::kFalsch:
            return "falsch";
        case FactState::kNochNie:
            return "noch nie";
    }
    return "noch nie";
}

FactBook MakeFactBook(double fluentSeconds) {
    FactBook book;
    // NaN fails the comparison and stays 0.
    if (fluentSeconds > 0) {
        // E.g. 2.5 gives 2500 ms; more than 60 s is cut to 60000, and a tiny positive value such
        // as 0.0001 rounds to 0 and is raised to 1 ms. A fixed threshold of 0 leaves ThresholdMs
        // adaptive.
        book.fixedThresholdMs =
            static_cast<int32_t>(std::lround(std::min(fluentSeconds, 60.0) * 1000.0));
        book.fixedThresholdMs = std::max(book.fixedThresholdMs, 1);
    }
    return book;
}

int32_t ThresholdMs(const FactBook& book, int32_t answer) {
    if (book.fixedThresholdMs > 0) return book.fixedThresholdMs;
    // Each digit of the answer beyond the first adds 400 ms. Without a typing measure the base is
    // 3000 ms; with one it is typingMs + 1500 clamped to 2000..6000, so typingMs 1200 and answer
    // 56 give 2700 + 400 = 3100.
    const int32_t digitsPart = 400 * (Digits(answer) - 1);
    if (book.typingMs < 0) return 3000 + digitsPart;
    return std::clamp(book.typingMs + 1500, 2000, 6000) + digitsPart;
}

// Lines must come in protocol order. The practice day moves before judging, so MoveBox sees the
// new day, while record.lastDay is set only after it, so its same-day check compares with the
// fact's earlier answer. Every line, fact or not, can start a practice day.
AnswerJudgement AddTaskLine(FactBook& book, const TaskLine& line) {
    // Any change of date is one practice day more, however far the clock jumped.
    if (!SameDate(book, line.time)) {
        ++book.practiceDay;
        book.lastYear = line.time.tm_year;
        book.lastMonth = line.time.tm_mon;
        book.lastMonthDay = line.time.tm_mday;
    }
    Fact fact;
    if (!FactOfTask(line, fact)) {
        ++book.otherLines;
        return AnswerJudgement::kNone;
    }
    const AnswerJudgement judgement = Judge(book, line);
    // Numbers fact answers from 0 in order; lines that are no fact do not count.
    const int64_t place = book.factAnswers++;
    FactRecord& record = book.facts[static_cast<size_t>(FactIndex(fact))];
    MoveBox(record, judgement, book.practiceDay, place);
    ++record.asked;
    if (judgement == AnswerJudgement::kWrong) {
        NoteWrongAnswer(record, line.typed);
    } else {
        ++record.right;
    }
    if (line.milliseconds >= 0) record.milliseconds.push_back(line.milliseconds);
    record.lastTime = line.time;
    record.last = judgement;
    record.lastDay = book.practiceDay;
    record.lastLine = place;
    book.practised[static_cast<size_t>(fact.family)] = true;
    // Only right, timed answers to trivial facts feed the typing measure, into a ring holding the
    // last kept times.
    if (IsTrivialFact(fact) && judgement != AnswerJudgement::kWrong && line.milliseconds >= 0) {
        const size_t kept = book.trivialMs.size();
        book.trivialMs[static_cast<size_t>(book.trivialCount) % kept] = line.milliseconds;
        ++book.trivialCount;
        // Measured once here rather than for every answer judged.
        if (book.trivialCount >= static_cast<int32_t>(kept)) {
            // Once the ring has filled, typingMs is the median of its times: the mean of the two
            // middle ones, found as the nth element and the largest below it; middles 900 and 1000
            // give 950. Until then typingMs is left as it was, and this answer was already judged
            // against the old threshold.
            std::array<int32_t, 20> times = book.trivialMs;
            std::nth_element(times.begin(), times.begin() + kept / 2, times.end());
            const int32_t upper = times[kept / 2];
            const int32_t lower = *std::max_element(times.begin(), times.begin() + kept / 2);
            book.typingMs = static_cast<int32_t>((static_cast<int64_t>(lower) + upper) / 2);
        }
    }
    return judgement;
}

FactState StateOf(const FactRecord& record) {
    switch (record.last) {
        case AnswerJudgement::kNone:
            return FactState::kNochNie;
        case AnswerJudgement::kFluent:
            // A fluent last answer is sicher only in box 4 or 5.
            return record.box >= 4 ? FactState::kSicher : FactState::kFluessig;
        case AnswerJudgement::kSlow:
        case AnswerJudgement::kVerySlow:
        case AnswerJudgement::kUntimed:
            return FactState::kLangsam;
        case AnswerJudgement::kWrong:
            return FactState::kFalsch;
    }
    return FactState::kNochNie;
}

int32_t MedianMilliseconds(const FactRecord& record) {
    // -1 when no timed answer was kept; 1200, 800, 1000 and 1500 give upper 1200 and lower 1000,
    // so 1100.
    if (record.milliseconds.empty()) return -1;
    std::vector<int32_t> times = record.milliseconds;
    const size_t middle = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle),
                     times.end());
    if (times.size() % 2 == 1) return times[middle];
    const int32_t upper = times[middle];
    const int32_t lower =
        *std::max_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle));
    return static_cast<int32_t>((static_cast<int64_t>(lower) + upper) / 2);
}

int32_t TodayOf(const FactBook& book, const std::tm& now) {
    // Any other date would be the next practice day, however many calendar days lie between, as
    // AddTaskLine counts them.
    return SameDate(book, now) ? book.practiceDay : book.practiceDay + 1;
}

bool IsDue(const FactRecord& record, int32_t today) {
    // Box 0, a fact never answered, and anything outside 1 to 5 is never due; otherwise the fact
    // is due once its box's wait, counted in practice days, has passed since boxDay.
    if (record.box < 1 || record.box > 5) return false;
    return today - record.boxDay >= kBoxDueDays[static_cast<size_t>(record.box)];
}

std::vector<Fact> MovedUpToday(const FactBook& book, const std::tm& now) {
    std::vector<Fact> moved;
    if (!SameDate(book, now)) return moved;
    std::vector<std::pair<int64_t, int32_t>> order;
    for (int32_t i = 0; i < kFactCount; ++i) {
        const FactRecord& record = book.facts[static_cast<size_t>(i)];
        if (record.movedUpDay == book.practiceDay) order.emplace_back(record.movedUpLine, i);
    }
    // Pairs sort by answer place, unique to each answer, so facts come in the order they moved up.
    std::sort(order.begin(), order.end());
    for (const auto& [place, index] : order) moved.push_back(FactAt(index));
    return moved;
}
