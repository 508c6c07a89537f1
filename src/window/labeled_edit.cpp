/*
 * Keeps a separate label beside a line edit and decides whether undo and redo keys belong to the
 * field. The label is a sibling under the same parent, so both share one coordinate system and a
 * move of the field has to place it again.
 */
#include "labeled_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace bestcircle::window {
namespace {

bool IsUndoKey(const QKeyEvent* key) {
  return key->matches(QKeySequence::Undo);
}

// Ctrl+Shift+Z and Ctrl+Y.
bool IsRedoKey(const QKeyEvent* key) {
  return key->matches(QKeySequence::Redo);
}

}  // namespace

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(caption, parent)) {
  label_->setBuddy(this);
  // The label's height enters into its position, so it is sized before it is placed.
  label_->adjustSize();
  PlaceLabel();
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void LabeledEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason) {
    selectAll();
  }
}

bool LabeledEdit::event(QEvent* event) {
  // Qt sends this event before it tries shortcuts: if accepted, the key reaches the field as a
  // normal key press; if ignored, a matching shortcut may take it.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Left to the window's shortcut when the field has nothing of its own.
    if (IsUndoKey(key)) {
      event->setAccepted(isUndoAvailable());
      return true;
    }
    if (IsRedoKey(key)) {
      event->setAccepted(isRedoAvailable());
      return true;
    }
  }
  return QLineEdit::event(event);
}

void LabeledEdit::PlaceLabel() {
  label_->move(x(), y() - label_->height() - kLabelSpacing);
}

}  // namespace bestcircle::window
