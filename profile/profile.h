// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The current player: name, run count, the name change behind a password and
// the computer-voice sounds.
#pragma once

#include <string>

// vidl.h defines it; the name alone keeps SDL out of every includer.
struct SoundBank;

extern std::string PlayerName;  // empty until set; never empty after InitPlayerProfile
// Loaded on a helper thread that InitPlayerProfile starts; read or free it
// only after WaitForComputerVoice. Freed by App_Quit.
extern SoundBank ComputerVoiceBank;

// Seeds the random source, counts the start, finds or asks the name and
// starts loading the computer voice. Returns early, with PlayerName possibly
// empty, when the window was closed at the name box.
void InitPlayerProfile();

// Returns once the computer voice that InitPlayerProfile started loading is
// in ComputerVoiceBank; at once when no load is under way.
void WaitForComputerVoice();

// Asks for a new name; with guarded non-zero only after the right password.
void ChangePlayerName(int guarded);

// What the name box takes: at most 16 characters.
inline constexpr int kMaxPlayerNameLength = 16;

// A name that can be a file name in Protocols/ and Diaries/ and a settings
// section and value, and that the code page 437 font shows as written: 1 to
// 16 characters, not "." or "..", no "/", "\", "]", "#", control character,
// byte of 128 or more (an umlaut in whatever encoding), and no blank at
// either end.
bool IsSafePlayerName(const std::string& name);

// "" for a safe name, otherwise why not, as a short German sentence for the child.
std::string PlayerNameProblem(const std::string& name);

// The single command-line argument, upper-cased, becomes PlayerName for this
// run. An unsafe name is ignored with a line on standard error; returns 1 when
// taken, 0 when ignored.
int TakeCommandLineName(const std::string& argument);
