// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tavik_app.h"

// The one application object, made when the program is loaded; it makes the rest when it runs.
tavik::CTavikApp theApp;

int main(int argc, char** argv) {
  return theApp.Run(argc, argv);
}
