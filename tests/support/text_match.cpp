// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "text_match.h"

#include <regex>

namespace {
MatchGroups Groups(const std::smatch& match) {
    MatchGroups groups;
    groups.reserve(match.size());
    // A group that took no part gives an empty string, so index n stays capture group n.
    for (const auto& group : match) groups.push_back(group.str());
    return groups;
}
}  // namespace

bool MatchesWhole(const std::string& text, const std::string& pattern) {
    // The pattern is compiled on every call; a malformed one throws std::regex_error.
    return std::regex_match(text, std::regex(pattern));
}

bool ContainsMatch(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

std::optional<MatchGroups> WholeMatchGroups(const std::string& text, const std::string& pattern) {
    std::smatch match;
    // regex_match succeeds only if the whole text matches, while regex_search below takes the
    // leftmost match anywhere.
    if (!std::regex_match(text, match, std::regex(pattern))) return std::nullopt;
    return Groups(match);
}

std::optional<MatchGroups> FirstMatchGroups(const std::string& text, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) return std::nullopt;
    return Groups(match);
}
