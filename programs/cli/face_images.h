// SPDX-License-Identifier: GPL-3.0-or-later
// The panels' faces as PNG files, drawn as "Вид панели" draws them: by the window program
// (`tavik --sheet FILE`, the layout on its standard input), so that the drawing is the window's
// own and tavik-cli stays free of Qt's GUI.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "layout/panel_layout.h"

namespace tavik::cli {

struct FaceImage {
  std::string name;  // the panel's: the file's name, made safe for a folder
  PanelLayout layout;
};

// A file name for a panel's name: the same name where it can be one, its slashes and controls
// replaced, never "." or "..", with ".png" after.
std::string FaceFileName(const std::string& panel);

// Draws each face into `folder`, made when missing; false after saying on `err` what could not
// be drawn and why (the window program missing, a folder or a file that cannot be written).
bool DrawFaceImages(const std::vector<FaceImage>& faces, const std::filesystem::path& folder,
                    std::ostream& err);

}  // namespace tavik::cli
