// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL_thread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform_files.h"
#include "vidl.h"
#include "vidl_state.h"
#include "vidl_testing.h"

namespace {

// One effect playing on a helper thread. The main thread owns the list and
// reaps finished threads, so no thread is left unjoined and none outlives the
// mixer; the thread itself only raises `done` when it has freed its chunk.
struct SoundThreadRecord {
    Mix_Chunk* chunk = nullptr;
    SDL_Thread* thread = nullptr;
    std::atomic<bool> done{false};
};
std::vector<SoundThreadRecord*> soundThreads;

// While set, threads that have not yet started their effect drop it.
std::atomic<bool> stoppingSounds{false};

// Longest wait for the helper threads at shut-down; each one ends within a
// millisecond of its channel being halted.
constexpr Uint32 kStopTimeoutMs = 2000;

// About a minute and a half of CD-quality stereo; our effects are seconds long.
constexpr size_t kMaxSoundBytes = 16 * 1024 * 1024;

// The sound device rests while nothing plays: an open device keeps its
// thread mixing silence and a sound server and card awake. It opens again for
// the next sound in the format it had, which every loaded chunk was
// converted to. The computer voice's bank loads on a thread of its own, so
// the device's life is guarded; the main thread never waits for the guard.
enum class DeviceState { Missing, Open, Resting };
struct SoundDevice {
    DeviceState state = DeviceState::Missing;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Uint32 lastHeard = 0;  // when a sound last played or was about to
    Uint32 nextCheck = 0;  // when the main thread next looks whether it may rest
    int keeps = 0;         // drills and the noise maker keep it open
};
SoundDevice device;
std::mutex deviceGuard;

constexpr Uint32 kSilenceBeforeRestMs = 10000;
// While something plays, the main thread looks again this soon, so that the
// silence is counted from the end of the last sound.
constexpr Uint32 kPlayingCheckMs = 100;
constexpr int kMixingChannels = 16;
constexpr int kChunkFrames = 1024;

bool OpenMixer(int frequency, Uint16 format, int channels) {
    if (Mix_OpenAudio(frequency, format, channels, kChunkFrames) == -1) return false;
    Mix_AllocateChannels(kMixingChannels);
    return true;
}

void Heard(Uint32 now) {
    device.lastHeard = now;
    device.nextCheck = now + kSilenceBeforeRestMs;
}

// With the guard held: opens a resting device again; 1 when sounds can play.
bool Ready() {
    if (device.state == DeviceState::Resting) {
        // One that cannot open again is silent from now on, as a missing one at start.
        device.state = DeviceState::Missing;
        if (OpenMixer(device.frequency, device.format, device.channels)) {
            int frequency = 0;
            Uint16 format = 0;
            int channels = 0;
            Mix_QuerySpec(&frequency, &format, &channels);
            if (frequency == device.frequency && format == device.format &&
                channels == device.channels) {
                device.state = DeviceState::Open;
            } else {
                Mix_CloseAudio();  // the loaded chunks would play as noise
            }
        }
    }
    if (device.state != DeviceState::Open || !Mix_QuerySpec(nullptr, nullptr, nullptr)) {
        return false;
    }
    Heard(VidlNow());
    return true;
}

// The mixer decodes into a chunk of its own, so the file's bytes go right after.
Mix_Chunk* LoadChunk(const std::string& path) {
    // The device stays open while the chunk is converted to its format.
    const std::lock_guard<std::mutex> held(deviceGuard);
    // No open device loads nothing; the file need not be read for that.
    if (!Ready()) return nullptr;
    std::vector<unsigned char> bytes;
    if (!Platform_ReadRegularFile(path, kMaxSoundBytes, bytes) || bytes.empty()) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    return Mix_LoadWAV_RW(source, 1);
}

int SoundThreadMain(void* data) {
    auto* record = static_cast<SoundThreadRecord*>(data);
    if (stoppingSounds.load()) {
        Mix_FreeChunk(record->chunk);
    } else {
        Vidl_SoundThread(record->chunk);
    }
    record->done.store(true);
    return 0;
}

// Joins every helper thread that has finished; the join returns at once since
// those threads are past their last mixer call.
void ReapSoundThreads() {
    auto finished =
        std::stable_partition(soundThreads.begin(), soundThreads.end(),
                              [](const SoundThreadRecord* r) { return !r->done.load(); });
    for (auto it = finished; it != soundThreads.end(); ++it) {
        SDL_WaitThread((*it)->thread, nullptr);
        delete *it;
    }
    soundThreads.erase(finished, soundThreads.end());
}

}  // namespace

int Vidl_SoundThread(void* chunk) {
    auto* effect = static_cast<Mix_Chunk*>(chunk);
    const int channel = Mix_PlayChannelTimed(-1, effect, 0, -1);
    // No free channel: nothing plays. Asking Mix_Playing(-1) would wait for
    // every channel to fall silent, so the chunk is freed at once instead.
    if (channel >= 0) {
        while (Mix_Playing(channel)) SDL_Delay(1);
    }
    Mix_FreeChunk(effect);
    return 0;
}

void Vidl_PlaySound(const std::string& path, int asynchronous) {
    ReapSoundThreads();
    Mix_Chunk* chunk = LoadChunk(path);
    if (!chunk) return;
    if (!asynchronous) {
        Vidl_SoundThread(chunk);
        return;
    }
    auto* record = new SoundThreadRecord;
    record->chunk = chunk;
    record->thread = SDL_CreateThread(SoundThreadMain, record);
    if (!record->thread) {
        Mix_FreeChunk(chunk);
        delete record;
        return;
    }
    soundThreads.push_back(record);
}

int Vidl_SoundThreadCount() {
    return static_cast<int>(soundThreads.size());
}

void Vidl_StopSounds() {
    stoppingSounds.store(true);
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        ReapSoundThreads();
        if (soundThreads.empty() || SDL_GetTicks() - start >= kStopTimeoutMs) break;
        // Halted again on every pass: a thread may start its effect just
        // after the previous halt.
        if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_HaltChannel(-1);
        SDL_Delay(1);
    }
    stoppingSounds.store(false);
}

int Vidl_LoadSoundBank(const std::string& folder, SoundBank& bank) {
    bank.count = 0;
    for (const DirectoryEntry& entry : Platform_ListDirectory(folder)) {
        if (entry.isDirectory || entry.name == "." || entry.name == "..") continue;
        bank.chunks[bank.count] = LoadChunk(folder + entry.name);
        if (!bank.chunks[bank.count]) continue;
        ++bank.count;
        if (bank.count >= kSoundBankSize) break;
    }
    return bank.count;
}

void Vidl_FreeSoundBank(SoundBank& bank) {
    const int count = std::clamp(bank.count, 0, kSoundBankSize);
    for (int i = 0; i < count; ++i) {
        Mix_FreeChunk(bank.chunks[i]);
        bank.chunks[i] = nullptr;
    }
    bank.count = 0;
}

void OpenSoundDevice() {
    const std::lock_guard<std::mutex> held(deviceGuard);
    device = SoundDevice{};
    if (!OpenMixer(44100, AUDIO_S16LSB, 2)) return;
    Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
    device.state = DeviceState::Open;
    Heard(VidlNow());
}

void CloseSoundDevice() {
    const std::lock_guard<std::mutex> held(deviceGuard);
    if (device.state == DeviceState::Open) Mix_CloseAudio();
    device.state = DeviceState::Missing;
    device.keeps = 0;
}

void RestSilentSoundDevice() {
    const std::unique_lock<std::mutex> held(deviceGuard, std::try_to_lock);
    if (!held.owns_lock() || device.state != DeviceState::Open || device.keeps > 0) return;
    const Uint32 now = VidlNow();
    if (static_cast<int32_t>(now - device.nextCheck) < 0) return;
    // Only the main thread starts and joins the helper threads: none can
    // start while this looks.
    ReapSoundThreads();
    if (!soundThreads.empty() || Mix_Playing(-1) > 0) {
        device.lastHeard = now;
        device.nextCheck = now + kPlayingCheckMs;
        return;
    }
    if (now - device.lastHeard < kSilenceBeforeRestMs) {
        device.nextCheck = device.lastHeard + kSilenceBeforeRestMs;
        return;
    }
    Mix_CloseAudio();
    device.state = DeviceState::Resting;
}

int Vidl_SoundReady() {
    const std::lock_guard<std::mutex> held(deviceGuard);
    return Ready() ? 1 : 0;
}

void Vidl_KeepSoundDevice(int on) {
    const std::lock_guard<std::mutex> held(deviceGuard);
    if (on != 0) {
        ++device.keeps;
        Ready();
    } else if (device.keeps > 0) {
        --device.keeps;
        Heard(VidlNow());
    }
}

int Vidl_SoundDeviceOpen() {
    const std::lock_guard<std::mutex> held(deviceGuard);
    return device.state == DeviceState::Open && Mix_QuerySpec(nullptr, nullptr, nullptr) ? 1 : 0;
}
