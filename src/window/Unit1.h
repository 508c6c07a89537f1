#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "unit_random.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace bestcircle::window {
class ErrorReporter;
class ImageView;
class LabeledEdit;
class StringGrid;
}  // namespace bestcircle::window

// The main window: the point table, the result labels, the new point's
// fields, the "Add" button, the result picture and the random-proposal box, at
// fixed places. Every press of "Add" runs Button1Click.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Failed commands report their message to `errors`, which must outlive the
  // window.
  explicit TForm1(bestcircle::window::ErrorReporter& errors, QWidget* parent = nullptr);

  // The controls, under their layout names; open so that tests can drive them.
  bestcircle::window::StringGrid* const xy;
  QLabel* const LabelXc;
  QLabel* const LabelYc;
  QLabel* const LabelR;
  bestcircle::window::LabeledEdit* const NewX;
  bestcircle::window::LabeledEdit* const NewY;
  QPushButton* const Button1;
  bestcircle::window::ImageView* const gr;
  QCheckBox* const CheckBox1;

  // The decimal separator of all number texts; the system locale's unless set.
  QString DecimalSeparator() const { return separator_; }
  void SetDecimalSeparator(const QString& separator) { separator_ = separator; }

  // Replaces the source of the proposed coordinates, which must give values in
  // [0, 1). By default it is the generator seeded at creation.
  void SetRandomSource(std::function<double()> next) { next_random_ = std::move(next); }

 public slots:
  // Adds the point typed into NewX and NewY and shows the best circle.
  void Button1Click();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate();
  void ReadDecimalSeparator();
  void ShowBestCircle();
  void PlaceResultLabels();
  void ProposeNextPoint();

  bestcircle::window::ErrorReporter& errors_;
  QString separator_;
  bestcircle::window::UnitRandom random_;
  std::function<double()> next_random_;
};
