// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// What the HTML page and the CSV share: dates, numbers and names as text, and
// where an activity stands in the trainer's menu.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base.h"

// Appends the parts in turn: a page is built without the temporary strings
// of "a" + b + "c".
void Add(std::string& out, std::initializer_list<std::string_view> parts);

// Where the line that starts `text` ends: its first LF or CR, or npos.
size_t LineEnd(std::string_view text);

// "dd.mm.yyyy" of a ReportDay.
std::string DateText(int64_t day);
// "85,0" of 850 tenths.
std::string TenthsText(int64_t tenths);
// The bytes with every sequence that is not UTF-8 (base.h's strict rule)
// replaced by U+FFFD, so the page and the CSV are UTF-8 whatever a file name
// holds.
std::string ValidUtf8(std::string_view text);
// Text for an HTML page: UTF-8, with & < > " ' as references and every
// control byte but tab and line feed as U+FFFD, so nothing a file holds can
// become markup.
std::string HtmlText(std::string_view text);
// The page's warnings about what of a file was not read: with `unreadable`
// lines `linesText` and their count, with `cut` `cutText`; nothing when
// all was read.
void AppendReadWarnings(std::string& html, int unreadable, std::string_view linesText, bool cut,
                        std::string_view cutText);

// One field of a CSV row as spreadsheets read it: UTF-8; quoted, its quotes
// doubled, when it holds ";", a quote or a line end; and with a "'" in front
// when it starts with "=", "+", "-", "@", a tab or a CR, so that no file name
// becomes a live formula.
void AppendCsvField(std::string& csv, std::string_view field);

// Where an activity stands in the main menu; unknown names after all of them.
int MenuPlace(std::string_view activity);
