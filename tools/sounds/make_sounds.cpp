// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// make-sounds: writes the trainer's sound tree (the folder given as the only
// argument, normally data/Sounds). Effects are synthesised here, spoken words
// come from espeak-ng's German voice. Every file is 16-bit PCM mono at the
// mixer's 44100 Hz, so loading one never resamples (SDL's resampler costs
// milliseconds for every second of sound). A second run writes the same
// bytes: noise comes from our own generator, nothing is dithered.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "base.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;
// Peak level of every file: loud enough, with room for several effects at once.
constexpr double kPeak = 0.8;

using Samples = std::vector<double>;

// Noise that is the same on every run and every machine: the trainer's random
// source, seeded anew for each sound (one sound is made at a time).
struct Noise {
    explicit Noise(uint32_t seed) { SeedRandom(seed); }
    // -1 to 1.
    static double Next() { return static_cast<double>(NextRandom()) / 16383.5 - 1.0; }
    // 0 to 1.
    double Unit() { return (Next() + 1.0) / 2.0; }
};

size_t SampleCount(double seconds) {
    return static_cast<size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

double Time(size_t i) {
    return static_cast<double>(i) / kRate;
}

// Adds `part` into `out` starting at `at` seconds, growing `out` as needed.
void Mix(Samples& out, const Samples& part, double at, double gain = 1.0) {
    const size_t start = SampleCount(at);
    if (out.size() < start + part.size()) out.resize(start + part.size(), 0.0);
    for (size_t i = 0; i < part.size(); ++i) out[start + i] += gain * part[i];
}

void Normalize(Samples& s, double peak = kPeak) {
    double max = 0.0;
    for (double v : s) max = std::max(max, std::abs(v));
    if (max <= 0.0) return;
    for (double& v : s) v *= peak / max;
}

// Short linear fades so no file starts or ends with a click.
void Fade(Samples& s, double inSeconds, double outSeconds) {
    const size_t in = std::min(SampleCount(inSeconds), s.size());
    const size_t out = std::min(SampleCount(outSeconds), s.size());
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (size_t i = 0; i < out; ++i) {
        s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
}

void Finish(Samples& s) {
    Fade(s, 0.002, 0.01);
    Normalize(s);
}

// ---- Building blocks --------------------------------------------------------

// A struck metal bar: inharmonic partials that die away, the high ones first.
Samples Bell(double frequency, double seconds, double brightness = 1.0) {
    struct Partial {
        double ratio, amplitude, decay;
    };
    static const Partial kPartials[] = {
        {1.0, 1.0, 0.35}, {2.756, 0.5, 0.16}, {5.404, 0.28, 0.07}, {8.933, 0.14, 0.035}};
    Samples s(SampleCount(seconds), 0.0);
    for (const Partial& p : kPartials) {
        const double f = frequency * p.ratio;
        if (f >= 0.45 * kRate) continue;
        const double amplitude = p.ratio == 1.0 ? p.amplitude : p.amplitude * brightness;
        const double tau = p.decay * seconds / 0.8;
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = Time(i);
            const double attack = std::min(1.0, t / 0.002);
            s[i] += amplitude * attack * std::exp(-t / tau) * std::sin(2 * kPi * f * t);
        }
    }
    return s;
}

// A sine whose frequency glides exponentially from `from` to `to`.
Samples Glide(double from, double to, double seconds, double decay) {
    Samples s(SampleCount(seconds), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double f = from * std::pow(to / from, t / seconds);
        phase += 2 * kPi * f / kRate;
        const double attack = std::min(1.0, t / 0.004);
        s[i] = attack * std::exp(-t / decay) * std::sin(phase);
    }
    return s;
}

// Decaying noise, smoothed by a one-pole low-pass with the given cut-off
// (0 keeps it raw) and optionally with its low part removed.
Samples NoiseBurst(Noise& noise, double seconds, double decay, double lowPass, bool highPass) {
    Samples s(SampleCount(seconds), 0.0);
    const double a = lowPass > 0 ? 1.0 - std::exp(-2 * kPi * lowPass / kRate) : 1.0;
    double low = 0.0;
    double previous = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        low += a * (noise.Next() - low);
        double v = low;
        if (highPass) {
            v = low - previous;
            previous = low;
        }
        s[i] = v * std::exp(-Time(i) / decay);
    }
    return s;
}

// Two-pole band-pass whose centre moves from `from` to `to` over the sound.
Samples SweptBand(Noise& noise, double from, double to, double seconds, double q) {
    Samples s(SampleCount(seconds), 0.0);
    double y1 = 0.0;
    double y2 = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double f = from * std::pow(to / from, t / seconds);
        const double r = std::exp(-kPi * f / (q * kRate));
        const double c = 2 * r * std::cos(2 * kPi * f / kRate);
        const double y = (1 - r) * noise.Next() + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        s[i] = y * std::sin(kPi * t / seconds);
    }
    return s;
}

// ---- Effects ----------------------------------------------------------------

// Right answer: two quick bright strikes, the second one higher.
Samples RightBell() {
    Samples s;
    Mix(s, Bell(1568.0, 0.75, 1.0), 0.0);
    Mix(s, Bell(2093.0, 0.85, 1.0), 0.09);
    Finish(s);
    return s;
}

// Wrong answer: two low strikes a tritone apart, falling.
Samples WrongBell() {
    Samples s;
    Mix(s, Bell(466.2, 0.7, 0.6), 0.0);
    Mix(s, Bell(659.3, 0.7, 0.6), 0.0, 0.8);
    Mix(s, Bell(349.2, 0.8, 0.6), 0.26);
    Mix(s, Bell(493.9, 0.8, 0.6), 0.26, 0.8);
    Finish(s);
    return s;
}

// One type bar hitting the platen: a sharp click, a short ring, a thump.
Samples Clack(Noise& noise) {
    Samples s = NoiseBurst(noise, 0.05, 0.004, 0.0, true);
    Mix(s, Glide(2400.0, 2300.0, 0.04, 0.008), 0.0, 0.25);
    Mix(s, Glide(190.0, 150.0, 0.05, 0.012), 0.0, 0.5);
    return s;
}

// Diary saved: a burst of typing, the carriage return and its bell.
Samples Typewriter() {
    Noise noise(1901);
    Samples s;
    double at = 0.0;
    for (int i = 0; i < 7; ++i) {
        // Both draw from one generator: the order must not be the compiler's.
        const double level = 0.8 + 0.2 * noise.Unit();
        Mix(s, Clack(noise), at, level);
        at += 0.07 + 0.06 * noise.Unit();
    }
    Mix(s, SweptBand(noise, 1800.0, 700.0, 0.16, 4.0), at + 0.05, 0.6);
    Mix(s, Bell(2637.0, 0.55, 0.8), at + 0.22, 0.7);
    Finish(s);
    return s;
}

Samples Snare(Noise& noise, double seconds) {
    Samples s = NoiseBurst(noise, seconds, 0.05, 6000.0, true);
    Mix(s, Glide(200.0, 170.0, seconds, 0.04), 0.0, 0.35);
    return s;
}

// Best grade: a snare roll that swells into a bass drum and a cymbal.
Samples DrumRoll() {
    Noise noise(1977);
    Samples s;
    const int hits = 18;
    for (int i = 0; i < hits; ++i) {
        const double level = 0.3 + 0.5 * i / hits;
        Mix(s, Snare(noise, 0.08), 0.045 * i, level);
    }
    const double end = 0.045 * hits + 0.02;
    Mix(s, Glide(140.0, 45.0, 0.5, 0.16), end, 1.4);
    Mix(s, NoiseBurst(noise, 0.6, 0.18, 0.0, true), end, 0.8);
    Mix(s, Snare(noise, 0.15), end, 0.8);
    Finish(s);
    return s;
}

// Evaluation shown: a shimmering tone rising three octaves, with sparkles.
Samples MagicSweep() {
    Noise noise(2024);
    const double seconds = 1.1;
    Samples s(SampleCount(seconds), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double f =
            260.0 * std::pow(8.0, t / seconds) * (1.0 + 0.01 * std::sin(2 * kPi * 7 * t));
        phase += 2 * kPi * f / kRate;
        const double envelope = std::sin(kPi * t / seconds);
        s[i] = 0.5 * envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase));
    }
    for (int i = 0; i < 22; ++i) {
        const double at = seconds * i / 22.0 + 0.03 * noise.Unit();
        const double f = 260.0 * std::pow(8.0, at / seconds) * (2.0 + 2.0 * noise.Unit());
        Mix(s, Bell(std::min(f, 4000.0), 0.25, 0.5), at, 0.25);
    }
    Finish(s);
    return s;
}

// Alphabet game, right key: one quick rising bubble.
Samples BlipUp() {
    Samples s = Glide(320.0, 1150.0, 0.11, 0.05);
    Mix(s, Glide(600.0, 1600.0, 0.06, 0.02), 0.05, 0.4);
    Finish(s);
    return s;
}

// Alphabet game, wrong key: two dull falling bubbles.
Samples BlipDown() {
    Samples s = Glide(520.0, 200.0, 0.09, 0.04);
    Mix(s, Glide(380.0, 150.0, 0.1, 0.04), 0.08);
    Finish(s);
    return s;
}

// Leaving the program: an airy swoosh ending in a switch click.
Samples Swoosh() {
    Noise noise(77);
    Samples s = SweptBand(noise, 500.0, 4500.0, 0.26, 3.0);
    Mix(s, NoiseBurst(noise, 0.03, 0.003, 0.0, true), 0.26, 0.9);
    Mix(s, Glide(1200.0, 1100.0, 0.03, 0.006), 0.26, 0.3);
    Finish(s);
    return s;
}

// Grade 3: a throat gargling water — a low buzz shaken by bursting bubbles.
Samples Gargle() {
    Noise noise(333);
    const double seconds = 1.2;
    Samples s(SampleCount(seconds), 0.0);
    double phase = 0.0;
    double shake = 0.0;
    double target = 0.5;
    double low = 0.0;
    const double smooth = 1.0 - std::exp(-2 * kPi * 900.0 / kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        phase += 2 * kPi * (105.0 + 10.0 * std::sin(2 * kPi * 3 * t)) / kRate;
        double buzz = 0.0;
        for (int h = 1; h <= 20; ++h) buzz += std::sin(h * phase) / h;
        if (i % 1100 == 0) target = 0.2 + 0.8 * noise.Unit();  // a new bubble every 50 ms
        shake += 0.004 * (target - shake);
        const double flutter = 0.5 + 0.5 * std::sin(2 * kPi * 21 * t);
        low += smooth * (buzz * shake * flutter - low);
        s[i] = low * std::sin(kPi * t / seconds);
    }
    for (int i = 0; i < 26; ++i) {
        const double at = seconds * noise.Unit();
        const double f = 250.0 + 400.0 * noise.Unit();
        Mix(s, Glide(f, f * 2.2, 0.03, 0.012), at, 0.3);
    }
    Finish(s);
    return s;
}

// Grade 5: wet lips smacking and a slurp.
Samples Slobber() {
    Noise noise(555);
    Samples s;
    double at = 0.0;
    for (int i = 0; i < 6; ++i) {
        const double length = 0.05 + 0.05 * noise.Unit();
        Mix(s, NoiseBurst(noise, length, length / 3, 1400.0, false), at, 1.0);
        Mix(s, Glide(750.0, 230.0, length, length / 2), at, 0.5);
        at += length + 0.04 + 0.06 * noise.Unit();
    }
    Mix(s, SweptBand(noise, 300.0, 1200.0, 0.25, 6.0), at, 1.2);
    Finish(s);
    return s;
}

// One glockenspiel bar per letter: the C major scale from C4 upwards.
Samples ScaleNote(int index) {
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    const int semitone = 12 * (index / 7) + kMajor[index % 7];
    const double frequency = 261.63 * std::pow(2.0, semitone / 12.0);
    Samples s = Bell(frequency, 0.8, 0.8);
    Finish(s);
    return s;
}

std::string NoteName(int index) {
    static const char* const kNames[] = {"C", "D", "E", "F", "G", "A", "H"};
    char name[32];
    std::snprintf(name, sizeof name, "%02d %s%d.wav", index + 1, kNames[index % 7], 4 + index / 7);
    return name;
}

// ---- Speech -----------------------------------------------------------------

struct Phrase {
    const char* file;
    const char* text;
    const char* pitch;  // espeak-ng's 0 to 99
    const char* speed;  // words per minute
};

uint16_t Read16(const std::vector<char>& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t Read32(const std::vector<char>& b, size_t at) {
    return static_cast<uint32_t>(Read16(b, at)) | static_cast<uint32_t>(Read16(b, at + 2)) << 16;
}

// Reads a 16-bit PCM WAV file, mixed down to mono and brought to our rate.
bool ReadWav(const fs::path& path, Samples& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 12 || std::string(b.data(), 4) != "RIFF" ||
        std::string(b.data() + 8, 4) != "WAVE")
        return false;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.data() + at, 4);
        // A writer that streamed may leave the size open: take what is there.
        const size_t size = std::min<size_t>(Read32(b, at + 4), b.size() - at - 8);
        const size_t body = at + 8;
        if (id == "fmt " && size >= 16) {
            if (Read16(b, body) != 1) return false;
            channels = Read16(b, body + 2);
            rate = static_cast<int>(Read32(b, body + 4));
            bits = Read16(b, body + 14);
        } else if (id == "data") {
            if (channels < 1 || rate < 1 || bits != 16) return false;
            const size_t frames = size / (2u * static_cast<size_t>(channels));
            Samples raw(frames, 0.0);
            for (size_t f = 0; f < frames; ++f) {
                double sum = 0.0;
                for (int c = 0; c < channels; ++c) {
                    const auto v = static_cast<int16_t>(Read16(b, body + 2 * (f * channels + c)));
                    sum += v / 32768.0;
                }
                raw[f] = sum / channels;
            }
            // Linear interpolation is plenty for speech (espeak-ng speaks at half our rate).
            const size_t count = frames * static_cast<size_t>(kRate) / static_cast<size_t>(rate);
            out.assign(count, 0.0);
            for (size_t i = 0; i < count; ++i) {
                const double x = static_cast<double>(i) * rate / kRate;
                const auto j = static_cast<size_t>(x);
                const double frac = x - static_cast<double>(j);
                const double next = j + 1 < frames ? raw[j + 1] : raw[j];
                out[i] = raw[j] + frac * (next - raw[j]);
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Silence at either end is cut off so the voice starts at once.
void Trim(Samples& s) {
    double max = 0.0;
    for (double v : s) max = std::max(max, std::abs(v));
    const double threshold = 0.02 * max;
    auto loud = [&](double v) { return std::abs(v) > threshold; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    if (first >= last) return;
    const size_t margin = SampleCount(0.01);
    const size_t begin = std::max<size_t>(static_cast<size_t>(first - s.begin()), margin) - margin;
    const size_t end = std::min(static_cast<size_t>(last - s.begin()) + margin, s.size());
    s = Samples(s.begin() + static_cast<std::ptrdiff_t>(begin),
                s.begin() + static_cast<std::ptrdiff_t>(end));
}

bool Speak(const Phrase& phrase, const fs::path& scratch, Samples& out) {
    const std::string file = scratch.string();
    const char* argv[] = {"espeak-ng",  "-v", "de",         "-p",        phrase.pitch, "-s",
                          phrase.speed, "-w", file.c_str(), phrase.text, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, const_cast<char* const*>(argv),
                     environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    if (!ReadWav(scratch, out)) return false;
    Trim(out);
    Fade(out, 0.005, 0.02);
    Normalize(out);
    return true;
}

// ---- Output -----------------------------------------------------------------

void Put16(std::string& b, uint32_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

bool WriteWav(const fs::path& path, const Samples& s) {
    const auto dataSize = static_cast<uint32_t>(2 * s.size());
    std::string b = "RIFF";
    Put32(b, 36 + dataSize);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, kRate);
    Put32(b, kRate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b += "data";
    Put32(b, dataSize);
    for (double v : s) {
        const long q = std::clamp(std::lround(v * 32767.0), -32768L, 32767L);
        Put16(b, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

bool Write(const fs::path& folder, const std::string& name, const Samples& s) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!WriteWav(folder / name, s)) {
        std::fprintf(stderr, "make-sounds: cannot write %s\n", (folder / name).c_str());
        return false;
    }
    return true;
}

const Phrase kVoices[] = {
    {"Jaah.wav", "Jaaah!", "75", "130"},
    {"Lache verachtend.wav", "Ha, ha, ha, ha!", "25", "190"},
    {"Oh no.wav", "Oh nein!", "30", "110"},
};

const Phrase kGreetings[] = {
    {"Hallo.wav", "Hallo!", "60", "150"},
    {"Schoen dass du da bist.wav", "Schön, dass du da bist!", "60", "160"},
    {"Los gehts.wav", "Los geht's!", "65", "150"},
    {"Wollen wir rechnen.wav", "Wollen wir rechnen?", "60", "150"},
    {"Was machen wir jetzt.wav", "Was machen wir jetzt?", "60", "160"},
    {"Such dir etwas aus.wav", "Such dir etwas aus!", "60", "150"},
    {"Du schaffst das.wav", "Du schaffst das!", "65", "150"},
    {"Auf gehts.wav", "Auf geht's!", "65", "150"},
    {"Hallo mein Freund.wav", "Hallo, mein Freund!", "60", "150"},
    {"Prima dass du uebst.wav", "Prima, dass du übst!", "60", "160"},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds <sound folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = true;

    const fs::path effects = root / "Sounds";
    ok &= Write(effects, "Glockenspiel 1.wav", RightBell());
    ok &= Write(effects, "Glockenspiel 5.wav", WrongBell());
    ok &= Write(effects, "Schreibmaschine alt.wav", Typewriter());
    ok &= Write(effects, "Schlagzeug 1.wav", DrumRoll());
    ok &= Write(effects, "Verwandeln.wav", MagicSweep());
    ok &= Write(effects, "Blupp kurz 2.wav", BlipUp());
    ok &= Write(effects, "Blupp kurz 3.wav", BlipDown());
    ok &= Write(effects, "Umschalten.wav", Swoosh());

    for (int i = 0; i < 26; ++i) ok &= Write(root / "Noten", NoteName(i), ScaleNote(i));

    const fs::path voice = root / "Stimme";
    ok &= Write(voice, "Gurgeln.wav", Gargle());
    ok &= Write(voice, "Schlabber.wav", Slobber());

    std::string scratch = (fs::temp_directory_path() / "make-sounds-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "make-sounds: no temporary folder\n");
        return 1;
    }
    const fs::path spoken = fs::path(scratch) / "spoken.wav";
    auto speakAll = [&](const auto& phrases, const fs::path& folder) {
        for (const Phrase& phrase : phrases) {
            Samples s;
            if (!Speak(phrase, spoken, s)) {
                std::fprintf(stderr, "make-sounds: espeak-ng failed on \"%s\"\n", phrase.text);
                ok = false;
                continue;
            }
            ok &= Write(folder, phrase.file, s);
        }
    };
    speakAll(kVoices, voice);
    speakAll(kGreetings, root / "Computer");
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return ok ? 0 : 1;
}
