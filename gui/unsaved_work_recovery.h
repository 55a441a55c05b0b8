// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved work across a stop signal: at an end where nothing can be asked, the layout not saved
// anywhere goes to the recovery file beside the settings (gui/recovery_file.*); at the next start
// it is offered back, and taken when the user agrees.
#pragma once

#include <functional>

#include "gui/recovery_file.h"

class QWidget;

namespace tavik {

class LayoutDocument;
class QtWindow;

class UnsavedWorkRecovery final {
 public:
  UnsavedWorkRecovery(QtWindow& window, LayoutDocument& document, RecoveryFile file);

  // At a stop signal. False when there was work and it could not be kept.
  bool KeepUnsavedWork();
  // At the start: asks about work kept at such an end, once.
  void OfferKeptWork();

  // Asks whether to take kept work back. A test answers in the user's place.
  std::function<bool(QWidget& parent)> askToRecover;
  // Once the user has answered, whether the work was taken or not.
  std::function<void()> afterAnswer;

 private:
  QtWindow& window_;
  LayoutDocument& document_;
  RecoveryFile file_;
};

}  // namespace tavik
