// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "task_line.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "protocol_line.h"

namespace {
constexpr size_t kTimeStampLength = 19;  // "dd.mm.yyyy hh:mm:ss"

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOperator(char c) {
    return c == '+' || c == '-' || c == 'x';
}

// A number as std::to_string writes an int32_t: no plus, no leading zero,
// no "-0". Takes it from the front of `rest`.
bool TakeNumber(std::string_view& rest, bool mayBeNegative, int64_t& value) {
    size_t at = 0;
    const bool negative = mayBeNegative && !rest.empty() && rest[0] == '-';
    if (negative) ++at;
    const size_t first = at;
    int64_t magnitude = 0;
    // Ten digits hold every int32_t; an eleventh is too many whatever it is.
    while (at < rest.size() && IsDigit(rest[at]) && at - first <= 10) {
        magnitude = magnitude * 10 + (rest[at] - '0');
        ++at;
    }
    const size_t digits = at - first;
    if (digits == 0 || digits > 10 || (digits > 1 && rest[first] == '0')) return false;
    if (negative && magnitude == 0) return false;
    value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    rest.remove_prefix(at);
    return true;
}

// Operands joined by + - x, "x" before the others; false when it is no such
// text or its value leaves int64_t on the way.
bool Evaluate(std::string_view expression, int64_t& value) {
    int64_t total = 0;
    int64_t term = 0;
    int64_t sign = 1;
    if (!TakeNumber(expression, false, term)) return false;
    int operators = 0;
    while (!expression.empty()) {
        const char op = expression[0];
        if (!IsOperator(op)) return false;
        expression.remove_prefix(1);
        ++operators;
        int64_t operand = 0;
        if (!TakeNumber(expression, false, operand)) return false;
        if (op == 'x') {
            if (__builtin_mul_overflow(term, operand, &term)) return false;
            continue;
        }
        if (__builtin_add_overflow(total, sign * term, &total)) return false;
        sign = op == '-' ? -1 : 1;
        term = operand;
    }
    if (__builtin_add_overflow(total, sign * term, &total)) return false;
    value = total;
    // A lone number is no task.
    return operators > 0;
}
}  // namespace

std::string TaskLineText(const TaskLine& line) {
    // The name is appended as it is, never used as a format.
    std::string text = JournalTimeStamp(line.time);
    text += " \"";
    text += line.activity;
    text += "\" ";
    text += line.expression;
    text += '=';
    text += std::to_string(line.answer);
    text += ' ';
    text += std::to_string(line.typed);
    text += ' ';
    text += line.milliseconds < 0 ? std::string("-") : std::to_string(line.milliseconds);
    return text;
}

bool ParseTaskLine(std::string_view line, TaskLine& parsed) {
    if (!TakeOneLine(line) || line.size() < kTimeStampLength + 2) return false;
    TaskLine read;
    if (!ParseJournalTimeStamp(line.substr(0, kTimeStampLength), read.time)) return false;
    std::string_view rest = line.substr(kTimeStampLength);
    if (!rest.starts_with(" \"")) return false;
    rest.remove_prefix(2);
    // No activity's name holds a double quote, so a line torn inside the name
    // with the next one glued on does not read as one task.
    const size_t close = rest.find('"');
    if (close == std::string_view::npos || close == 0) return false;
    read.activity = std::string(rest.substr(0, close));
    rest.remove_prefix(close + 1);
    if (!rest.starts_with(' ')) return false;
    rest.remove_prefix(1);

    const size_t equals = rest.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view expression = rest.substr(0, equals);
    int64_t value = 0;
    if (!Evaluate(expression, value)) return false;
    read.expression = std::string(expression);
    rest.remove_prefix(equals + 1);

    // The answer is the expression's: a line that says otherwise was edited.
    int64_t answer = 0, typed = 0, milliseconds = -1;
    if (!TakeNumber(rest, true, answer) || answer != value || !rest.starts_with(' ')) return false;
    rest.remove_prefix(1);
    if (!TakeNumber(rest, true, typed) || !rest.starts_with(' ')) return false;
    rest.remove_prefix(1);
    if (rest != "-" && (!TakeNumber(rest, false, milliseconds) || !rest.empty())) return false;
    read.answer = static_cast<int32_t>(answer);
    read.typed = static_cast<int32_t>(typed);
    read.milliseconds = static_cast<int32_t>(milliseconds);
    parsed = std::move(read);
    return true;
}

long ForEachTaskLine(std::string_view text, bool cut,
                     const std::function<void(const TaskLine&)>& each) {
    // The part of a line before the cut is no line of its own.
    if (cut) {
        const size_t newline = text.find('\n');
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
    long skipped = 0;
    TaskLine parsed;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return skipped + 1;
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (ParseTaskLine(line, parsed)) {
            each(parsed);
        } else {
            ++skipped;
        }
    }
    return skipped;
}
