// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL_thread.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform.h"
#include "vidl.h"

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

// The mixer decodes into a chunk of its own, so the file's bytes go right after.
Mix_Chunk* LoadChunk(const std::string& path) {
    // No open device loads nothing; the file need not be read for that.
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) return nullptr;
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
