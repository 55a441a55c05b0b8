// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/unsaved_work_recovery.h"

#include <QDialog>

#include "dialog/layout_document.h"
#include "gui/layout_file_boxes.h"
#include "gui/qt_window.h"

namespace tavik {

// Carries the document's unsaved text to the recovery file and back; the file goes only once the
// question has returned with the window still running.
UnsavedWorkRecovery::UnsavedWorkRecovery(QtWindow& window, LayoutDocument& document,
                                         RecoveryFile file)
    : askToRecover(AskToRecoverLayout),
      window_(window),
      document_(document),
      file_(std::move(file)) {}

bool UnsavedWorkRecovery::KeepUnsavedWork() {
  const auto text = document_.UnsavedText();
  // No unsaved text counts as success, and nothing is written.
  return !text || file_.Keep(*text);
}

void UnsavedWorkRecovery::OfferKeptWork() {
  const auto text = file_.Read();
  if (!text)
    return;
  const bool take = askToRecover(window_.Dialog());
  if (window_.EndResult())
    return;  // the window ended while it asked (a stop signal): the work stays kept
  // Removed whichever the answer, so the same work is not offered again.
  file_.Remove();
  if (take)
    document_.OpenUnsaved(*text);
  if (afterAnswer)
    afterAnswer();
}

}  // namespace tavik
