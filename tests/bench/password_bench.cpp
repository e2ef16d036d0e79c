// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// How long one password check holds the window: the hash numbolix-passwd
// writes, the costliest ones still taken, and refused ones (never handed to
// crypt). Run: build/tests/password_bench
#include <benchmark/benchmark.h>

#include <string>

#include "password.h"

namespace {
void CheckPassword(benchmark::State& state, const std::string& stored) {
    while (state.KeepRunning()) benchmark::DoNotOptimize(PasswordMatches("Mama 2", stored));
}

const std::string kOurs = HashPassword("Mama 2");
}  // namespace

BENCHMARK_CAPTURE(CheckPassword, ours_yescrypt, kOurs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckPassword, taken_yescrypt_twice, std::string("$y$jAT$saltsaltsalt$"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckPassword, taken_sha512_50000, std::string("$6$rounds=50000$salt$"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckPassword, taken_sha256_50000, std::string("$5$rounds=50000$salt$"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckPassword, taken_bcrypt_10, std::string("$2b$10$abcdefghijklmnopqrstuu"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckPassword, refused_sha512_999999999, std::string("$6$rounds=999999999$salt$"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckPassword, refused_yescrypt_2p17, std::string("$y$jFT$saltsaltsalt$"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckPassword, refused_bcrypt_31, std::string("$2b$31$abcdefghijklmnopqrstuu"))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
