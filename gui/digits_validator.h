// SPDX-License-Identifier: GPL-3.0-or-later
// What an edit for a small number accepts from the keyboard: digits only, and no more of them
// than the box shows, since the text never scrolls.
#pragma once

#include <QValidator>

class QLineEdit;

namespace tavik {

class DigitsValidator final : public QValidator {
 public:
  explicit DigitsValidator(QLineEdit* edit);
  State validate(QString& input, int& pos) const override;

 private:
  int TextRoom() const;  // pixels the text may take up

  QLineEdit* edit_;
};

}  // namespace tavik
