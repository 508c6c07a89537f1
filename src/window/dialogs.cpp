#include "dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace bestcircle::window {

bool StandardDialogs::ConfirmClear(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  QStringLiteral("Удалить все точки?"), QMessageBox::NoButton, parent);
  QPushButton* remove = box.addButton(QStringLiteral("Удалить"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(remove);
  box.exec();
  return box.clickedButton() == remove;
}

}  // namespace bestcircle::window
