// SPDX-License-Identifier: GPL-3.0-or-later
// The process's standard descriptors as the tool needs them.
#pragma once

namespace tavik::cli {

// A standard descriptor the tool was started without is taken by /dev/null opened the wrong way
// round, so that nothing else (the port) is opened under its number and anything written to or
// read from it fails, as it would on the closed descriptor.
void HoldClosedStandardDescriptors();

}  // namespace tavik::cli
