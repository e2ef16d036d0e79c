// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Regular expressions for the tests (ECMAScript syntax, as std::regex reads
// it). <regex> is compiled here once: its templates cost a test file that
// includes it 10 s and more under the sanitizers.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Whether `pattern` matches the whole of `text`.
bool MatchesWhole(const std::string& text, const std::string& pattern);

// Whether `pattern` matches anywhere in `text`.
bool ContainsMatch(const std::string& text, const std::string& pattern);

// The match as text: [0] the matched text, [n] capture group n; a group that
// took no part is empty. Nothing when there is no match.
using MatchGroups = std::vector<std::string>;

// Groups of `pattern` matching the whole of `text`.
std::optional<MatchGroups> WholeMatchGroups(const std::string& text, const std::string& pattern);

// Groups of the first match of `pattern` in `text`.
std::optional<MatchGroups> FirstMatchGroups(const std::string& text, const std::string& pattern);
