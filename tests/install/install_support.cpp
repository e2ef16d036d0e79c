#include "install_support.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

extern char** environ;

namespace fs = std::filesystem;

int RunCommand(const std::vector<std::string>& arguments, std::string* output) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::string capture = (fs::temp_directory_path() / "numbolix-command-XXXXXX").string();
    const int fd = mkostemp(capture.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    int status = -1;
    if (spawned == 0 && waitpid(pid, &status, 0) != pid) status = -1;
    if (output) *output = ReadFile(capture);
    unlink(capture.c_str());
    if (spawned != 0 || status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::map<std::string, std::string> FilesBelow(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
    }
    return files;
}

std::map<std::string, std::string> TreeListing(const std::string& root) {
    std::map<std::string, std::string> listing;
    const auto note = [&](const fs::path& path, const std::string& name) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            listing[name] = "gone";
            return;
        }
        std::string entry =
            std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
            std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
        if (S_ISLNK(info.st_mode)) entry += " -> " + fs::read_symlink(path).string();
        listing[name] = entry;
    };
    note(root, "");
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root, error))
        note(entry.path(), fs::relative(entry.path(), root).string());
    return listing;
}

TestAccount::TestAccount(const std::string& homeFolder, uid_t id)
    : home(homeFolder), uid(geteuid()), gid(getegid()) {
    fs::create_directories(home);
    if (geteuid() == 0) {
        uid = id;
        gid = id;
        EXPECT_EQ(chown(home.c_str(), uid, gid), 0) << home;
    }
    fs::permissions(home, fs::perms::owner_all);
}

std::vector<std::string> TestAccount::Environment() const {
    // Nothing of the tests' own account: the graphics driver's cache goes to
    // this home too.
    return {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CACHE_HOME=" + home + "/.cache"};
}

std::vector<std::string> TestAccount::Run(const std::vector<std::string>& command) const {
    if (geteuid() != 0) return command;
    std::vector<std::string> line{"setpriv", "--reuid=" + std::to_string(uid),
                                  "--regid=" + std::to_string(gid), "--clear-groups", "--"};
    line.insert(line.end(), command.begin(), command.end());
    return line;
}

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << "," << int{c.a} << ")";
}

Picture LoadPicture(const std::string& path, PictureLoader loader) {
    SDL_Surface* surface =
        loader == PictureLoader::Bmp ? SDL_LoadBMP(path.c_str()) : IMG_Load(path.c_str());
    Picture p;
    if (!surface) return p;
    EXPECT_EQ(surface->format->BytesPerPixel, 4) << path << ": no alpha channel";
    if (surface->format->BytesPerPixel == 4) {
        p.width = surface->w;
        p.height = surface->h;
        SDL_LockSurface(surface);
        for (int y = 0; y < p.height; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < p.width; ++x) {
                Uint32 value = 0;
                std::memcpy(&value, row + x * 4, 4);
                Rgba c;
                SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
                p.pixels.push_back(c);
            }
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return p;
}
