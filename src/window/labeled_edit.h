#pragma once

#include <QLineEdit>

class QLabel;

namespace bestcircle::window {

// A line edit with its caption label, which sits left-aligned with the field
// and 3 pixels above it wherever the field goes. Coming in with Tab selects
// the whole text, so that typing replaces it. Undo and redo keys act on the
// field's own text while it has something to undo or redo, else they go to the
// window.
class LabeledEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kLabelSpacing = 3;

  LabeledEdit(const QString& caption, QWidget* parent);

  QLabel* EditLabel() const { return label_; }

 protected:
  void moveEvent(QMoveEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void PlaceLabel();

  QLabel* const label_;
};

}  // namespace bestcircle::window
