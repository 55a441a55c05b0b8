// SPDX-License-Identifier: GPL-3.0-or-later
// Icon resources, drawn at several sizes and embedded in the program.
#pragma once

#include <QIcon>

namespace tavik {

// The icon with this resource number, every size of it; a null icon for an unknown number.
QIcon IconResource(int resource);

}  // namespace tavik
