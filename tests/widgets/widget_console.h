// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A real console for the widget tests, driven by the UI driver's scripts.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "program_dir.h"
#include "ui_driver.h"

// Opens the test window once per test process and starts the console with the
// given grid on the menu background; every test starts without a quit request
// and with no key held.
class WidgetConsoleTest : public ::testing::Test {
protected:
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Restarts the console with another grid.
    static void StartConsole(int columns, int rows);

private:
    static std::unique_ptr<TempProgramDir> programDir;
};
