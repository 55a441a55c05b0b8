// SPDX-License-Identifier: GPL-3.0-or-later
// The shared window contract, run against the real Qt widgets.
#include <string>

#include "tests/gui/qt_harness.h"
#include "tests/window_seam/window_contract.h"

INSTANTIATE_TEST_SUITE_P(Qt, WindowContract, ::testing::Values(tavik::testing::QtHarnessFactory()),
                         [](const auto&) { return std::string("Widgets"); });
