// SPDX-License-Identifier: GPL-3.0-or-later
// A layout file dropped onto the window: one local .json file, dropped anywhere on it, an edit
// field included, is opened. Anything else dropped is left to the widget under it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDialog;

namespace tavik {

class LayoutFileDrop final : public QObject {
 public:
  // `open` takes the dropped file's path.
  LayoutFileDrop(QDialog& dialog, std::function<void(const QString& path)> open);
  ~LayoutFileDrop() override;
  LayoutFileDrop(const LayoutFileDrop&) = delete;
  LayoutFileDrop& operator=(const LayoutFileDrop&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDialog& dialog_;
  std::function<void(const QString& path)> open_;
};

}  // namespace tavik
