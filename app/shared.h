// Helpers every trainer screen shares: the one random source, centred lines,
// the menu background and the trainer's upper-casing of names.
#pragma once

#include <cstdint>
#include <string>

// The one pseudo-random source; seeded once per start.
void SeedRandom(uint32_t seed);
// 0 to 32767; callers take it modulo n.
int NextRandom();

// One line centred on `row`; a colour of -1 keeps the cell's colour. A text
// wider than the screen starts in column 0 and is cut at the right edge.
void PrintCentered(int row, const std::string& text, int foreground, int background);

// Every cell the medium shade block in colour 6 on 2.
void FillScreenBackground();

// Letters a to z become A to Z; every other character stays.
std::string UpperCaseAscii(std::string text);
