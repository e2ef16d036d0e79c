// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// How a frame reaches the window, for the lists of GLX extensions drivers
// hand out: a copy of the changed rectangles where it can wait for the retrace
// asked for, a swap where only the swap can, the copy where nothing can.
#include "present_path.h"

#include <gtest/gtest.h>

namespace {
struct PathCase {
    const char* name;
    const char* extensions;
    int swapInterval;
    bool copyChanges;
    RetraceWait wait;
};

// Xvfb with llvmpipe, as its screen lists them.
constexpr const char* kXvfb = "GLX_MESA_copy_sub_buffer GLX_OML_swap_method";
// A desktop's Mesa driver.
constexpr const char* kDesktop =
    "GLX_ARB_create_context GLX_EXT_swap_control GLX_MESA_copy_sub_buffer GLX_MESA_swap_control "
    "GLX_OML_swap_method GLX_OML_sync_control GLX_SGI_swap_control GLX_SGI_video_sync";

const PathCase kPaths[] = {
    {"Xvfb, retrace asked: nothing can wait, the copy stays", kXvfb, 1, true, RetraceWait::NoWait},
    {"Xvfb, no retrace", kXvfb, 0, true, RetraceWait::NoWait},
    {"desktop: the copy waits by the sync counter", kDesktop, 1, true, RetraceWait::OmlSyncControl},
    {"desktop, no retrace: the copy at once", kDesktop, 0, true, RetraceWait::NoWait},
    {"video sync alone", "GLX_SGI_video_sync GLX_MESA_copy_sub_buffer", 1, true,
     RetraceWait::SgiVideoSync},
    {"sync control alone", "GLX_MESA_copy_sub_buffer GLX_OML_sync_control", 1, true,
     RetraceWait::OmlSyncControl},
    {"swap control only: the swap waits", "GLX_MESA_copy_sub_buffer GLX_EXT_swap_control", 1, false,
     RetraceWait::NoWait},
    {"MESA swap control only", "GLX_MESA_swap_control GLX_MESA_copy_sub_buffer", 1, false,
     RetraceWait::NoWait},
    {"SGI swap control only", "GLX_MESA_copy_sub_buffer GLX_SGI_swap_control", 1, false,
     RetraceWait::NoWait},
    {"swap control, no retrace asked: the copy", "GLX_MESA_copy_sub_buffer GLX_EXT_swap_control", 0,
     true, RetraceWait::NoWait},
    {"any other interval asks for the retrace", kDesktop, 2, true, RetraceWait::OmlSyncControl},
    {"no copy: the swap", "GLX_SGI_video_sync GLX_EXT_swap_control", 1, false, RetraceWait::NoWait},
    {"no copy, no retrace", "GLX_OML_sync_control", 0, false, RetraceWait::NoWait},
    {"no extensions", "", 1, false, RetraceWait::NoWait},
    {"no list at all", nullptr, 1, false, RetraceWait::NoWait},
    {"names only as parts of others",
     "GLX_MESA_copy_sub_buffer_x GLX_OML_sync_control2 XGLX_SGI_video_sync", 1, false,
     RetraceWait::NoWait},
    {"a part of a name is no wait", "GLX_MESA_copy_sub_buffer GLX_SGI_video_sync_x", 1, true,
     RetraceWait::NoWait},
};

TEST(PresentPath, FollowsWhatTheDriverCanWaitFor) {
    for (const PathCase& c : kPaths) {
        const PresentPath path = ChoosePresentPath(c.extensions, c.swapInterval);
        EXPECT_EQ(path.copyChanges, c.copyChanges) << c.name;
        EXPECT_EQ(path.wait, c.wait) << c.name;
    }
}

TEST(PresentPath, NamesStandWhole) {
    EXPECT_TRUE(HasExtension("GLX_A GLX_B", "GLX_A"));
    EXPECT_TRUE(HasExtension("GLX_A GLX_B", "GLX_B"));
    EXPECT_TRUE(HasExtension("GLX_AB GLX_A", "GLX_A"));
    EXPECT_FALSE(HasExtension("GLX_AB", "GLX_A"));
    EXPECT_FALSE(HasExtension("XGLX_A", "GLX_A"));
    EXPECT_FALSE(HasExtension("GLX_A", ""));
    EXPECT_FALSE(HasExtension(nullptr, "GLX_A"));
}
}  // namespace
