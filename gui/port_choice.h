// SPDX-License-Identifier: GPL-3.0-or-later
// The port a technician expects: the one used last is chosen at start-up when it is there, and
// "Другой порт…" on the context menu takes a path the list does not show (a link, an adapter
// under another name), which the list then keeps for this and later runs. Both are kept in the
// settings file beside the last folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QSettings;
class QWidget;

namespace tavik {

class CTavikDlg;
class QtWindow;

class PortChoice final {
 public:
  // `addPort` puts a port into what the port list offers from now on. The ports added in earlier
  // runs are put there at once, so construct this before the dialog fills its list.
  PortChoice(CTavikDlg& dialog, QtWindow& window, QSettings* settings,
             std::function<void(const std::string&)> addPort);

  void ChooseRemembered();  // once the list is filled
  void RememberChosen();    // when the run ends
  void ChooseOther();       // asks for the path

  // Asks for a path; empty when the user cancels. A test answers in its place.
  std::function<QString(QWidget& parent)> askForPath;

 private:
  CTavikDlg& dialog_;
  QtWindow& window_;
  QSettings* settings_;  // none when the settings file is no regular file
  std::function<void(const std::string&)> addPort_;
};

}  // namespace tavik
