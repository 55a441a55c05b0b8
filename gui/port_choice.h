// SPDX-License-Identifier: GPL-3.0-or-later
// The port a technician expects: the one used last is chosen at start-up when it is there, and
// "Другой порт…" on the context menu takes a path the list does not show (a link, an adapter
// under another name, a server's port), which the list then keeps for this and later runs until
// "Убрать из списка" takes it out again. Both are kept in the settings file beside the last
// folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QAction;
class QSettings;
class QWidget;

namespace tavik {

class CTavikDlg;
class QtWindow;

// What the port list offers beyond the ports the program finds by itself.
struct AddedPorts {
  std::function<void(const std::string&)> add;     // listed from now on
  std::function<void(const std::string&)> remove;  // listed no more
};

class PortChoice final {
 public:
  // The ports added in earlier runs are added at once, so construct this before the dialog fills
  // its list.
  PortChoice(CTavikDlg& dialog, QtWindow& window, QSettings* settings, AddedPorts added);

  void ChooseRemembered();  // once the list is filled
  void RememberChosen();    // when the run ends
  void ChooseOther();       // asks for the path
  // Takes the chosen port out of the list for good when it was added with ChooseOther; no port
  // is chosen then.
  void RemoveChosen();

  // Asks for a path; empty when the user cancels. A test answers in its place.
  std::function<QString(QWidget& parent)> askForPath;

 private:
  // The chosen port, when it is one the user added; empty otherwise.
  QString ChosenAdded() const;
  void KeepAdded();

  CTavikDlg& dialog_;
  QtWindow& window_;
  QSettings* settings_;  // none when the settings file is no regular file
  AddedPorts list_;
  QStringList added_;     // in this and earlier runs
  QAction* removeEntry_;  // offered while the chosen port is one added
};

}  // namespace tavik
