#include "labeled_edit.h"

#include <QLabel>

namespace bestcircle::window {

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(caption, parent)) {
  label_->setBuddy(this);
  label_->adjustSize();
  PlaceLabel();
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void LabeledEdit::PlaceLabel() {
  label_->move(x(), y() - label_->height() - kLabelSpacing);
}

}  // namespace bestcircle::window
