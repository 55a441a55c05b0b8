// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list as a screen reader reads it. Qt names a drop-down list by the entry it shows
// ("Ua", "KR4xx", a port's path) whatever name it is given: here it is named by its label, its
// value is the entry shown, and its entries are its children, each chosen by its action as a
// user's click on it chooses it.
#pragma once

#include <QAccessible>

namespace tavik {

class DropDownCombo;

QAccessibleInterface* MakeAccessibleCombo(DropDownCombo* combo);

}  // namespace tavik
