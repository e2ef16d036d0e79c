// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Sanitizer builds only: Mesa unloads its driver and LLVM when SDL closes the
// display, and what they still hold then shows as a leak of an unknown module,
// which no suppression can name. One more reference keeps them loaded, for
// the program and every test that opens a window alike.
#include "vidl_state.h"

// GCC names an AddressSanitizer build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define VIDL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIDL_ASAN 1
#endif
#endif

#if defined(VIDL_ASAN)
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace {
int PinIfGraphicsDriver(dl_phdr_info* info, size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("_dri.so") != std::string::npos || name.find("libLLVM") != std::string::npos) {
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
}  // namespace

void KeepGraphicsDriverLoaded() {
    dl_iterate_phdr(PinIfGraphicsDriver, nullptr);
}
#else
void KeepGraphicsDriverLoaded() {}
#endif
