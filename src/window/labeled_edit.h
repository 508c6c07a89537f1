#pragma once

#include <QLineEdit>

class QLabel;

namespace bestcircle::window {

// A line edit with its caption label, which sits left-aligned with the field
// and 3 pixels above it wherever the field goes. Coming in with Tab selects
// the whole text, so that typing replaces it.
class LabeledEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kLabelSpacing = 3;

  LabeledEdit(const QString& caption, QWidget* parent);

  QLabel* EditLabel() const { return label_; }

 protected:
  void moveEvent(QMoveEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void PlaceLabel();

  QLabel* const label_;
};

}  // namespace bestcircle::window
