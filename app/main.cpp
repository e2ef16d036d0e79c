#include "app.h"
#include "main_menu.h"
#include "profile.h"
#include "vidl.h"

// GCC names an AddressSanitizer build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define NUMBOLIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMBOLIX_ASAN 1
#endif
#endif

#if defined(NUMBOLIX_ASAN)
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace {
// Sanitizer builds only: Mesa unloads its driver and LLVM when SDL closes the
// display, and what they still hold then shows as a leak of an unknown module,
// which no suppression can name. One more reference keeps them loaded.
int PinGraphicsDriver(dl_phdr_info* info, size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("_dri.so") != std::string::npos || name.find("libLLVM") != std::string::npos) {
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
}  // namespace
#endif

int main(int argc, char* argv[]) {
    // A failed start has already shown its message; SDL shuts itself down at exit.
    int result = App_Init();
    if (result != 1) return result;
#if defined(NUMBOLIX_ASAN)
    dl_iterate_phdr(PinGraphicsDriver, nullptr);
#endif

    if (argc == 2) TakeCommandLineName(App_PlayerNameFromArguments(argc, argv));
    InitPlayerProfile();
    // A window closed at the first start's name box ends the program like a normal end.
    if (!QuitRequested) RunMainLoop();

    App_Quit();
    return 0;
}
