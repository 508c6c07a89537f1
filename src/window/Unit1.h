#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "unit_random.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QUndoStack;

namespace bestcircle::window {
class Dialogs;
class ErrorReporter;
class ImageView;
class LabeledEdit;
class ListCommand;
class PointTableModel;
class SearchRunner;
class StringGrid;
}  // namespace bestcircle::window
namespace bestcircle::points_text {
struct PointText;
}

// The main window: the point table, the result labels, the new point's
// fields, the "Add" button, the result picture and the random-proposal box, at
// fixed places. Every press of "Add" runs Button1Click; the other commands live
// in the context menus and under their shortcuts.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Failed commands report their message to `errors`, and questions go to
  // `dialogs`; both must outlive the window. Without `dialogs` the window asks
  // with Qt's standard dialogs.
  explicit TForm1(bestcircle::window::ErrorReporter& errors, QWidget* parent = nullptr);
  TForm1(bestcircle::window::ErrorReporter& errors, bestcircle::window::Dialogs& dialogs,
         QWidget* parent = nullptr);
  ~TForm1() override;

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
  // Shown over the picture while a search takes long: a busy bar and the
  // button that cancels the search.
  QWidget* const SearchPanel;
  QProgressBar* const SearchBusy;
  QPushButton* const SearchCancel;

  // The commands, as they appear in the context menus.
  QAction* const DeleteAction;
  QAction* const ClearAction;
  QAction* const UndoAction;
  QAction* const RedoAction;
  QAction* const PasteAction;
  QAction* const OpenAction;
  QAction* const SaveAction;
  QAction* const CopyAction;
  QAction* const CopyResultAction;
  QAction* const SavePictureAction;
  QAction* const CopyPictureAction;
  // Escape: cancels the running search, as SearchCancel does.
  QAction* const CancelAction;

  // The decimal separator of all number texts; the system locale's unless set.
  QString DecimalSeparator() const { return separator_; }
  void SetDecimalSeparator(const QString& separator) { separator_ = separator; }

  // The search runs through this; tests may slow it down.
  bestcircle::window::SearchRunner& Searches() { return *search_; }

  // Replaces the source of the proposed coordinates, which must give values in
  // [0, 1). By default it is the generator seeded at creation.
  void SetRandomSource(std::function<double()> next) { next_random_ = std::move(next); }

 public slots:
  // Adds the point typed into NewX and NewY and shows the best circle.
  void Button1Click();
  // Removes the points with a selected cell.
  void DeletePoints();
  // Removes every point once the user confirms.
  void ClearPoints();
  // Appends the points of the list on the clipboard.
  void PastePoints();
  // Replaces the list with the points of a file the user picks.
  void OpenPoints();
  // Appends the points of the files, in order.
  void AppendFiles(const QStringList& paths);
  // Writes the points to a file the user picks, replacing it only once the
  // whole list is written.
  void SavePoints();
  // Puts the selected rows on the clipboard, a line each, X and Y separated by
  // a tab.
  void CopyRows();
  // Puts the result labels and the circle's three points, a line each with X
  // and Y separated by a tab, on the clipboard.
  void CopyResult();
  // The picture as PNG file, or on the clipboard.
  void SavePicture();
  void CopyPicture();
  // The text CopyResult puts on the clipboard.
  QString ResultText() const;
  void Undo();
  void Redo();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TForm1(bestcircle::window::ErrorReporter& errors, bestcircle::window::Dialogs* dialogs,
         QWidget* parent);
  // How the history moves for a change of the list.
  enum class ListStep { kPush, kUndo, kRedo };

  void FormCreate();
  void CreateSearchPanel();
  // Makes one change of the list; where its search is cancelled, takes it
  // back as a whole: the list, the history and what the result shows are as
  // before it, and the commands that waited for it are dropped.
  // False when it was taken back.
  bool StepList(ListStep step, bestcircle::window::ListCommand* command = nullptr);
  void CreateActions();
  void ReadDecimalSeparator();
  // Shows the result of the list as it stands: what "Add" would have shown
  // after entering its points one by one.
  void ShowResult();
  void ShowBestCircle();
  void ClearResult();
  // Shows why a command could not finish, in the error box.
  void ReportFailure(const std::exception& failed);
  void PlaceResultLabels();
  void ProposeNextPoint();
  void SelectField(QLineEdit* field);
  void AppendPoints(std::vector<bestcircle::points_text::PointText> entries, const QString& text);
  // False when the search was cancelled and the list is as it was.
  bool ReplacePoints(std::vector<bestcircle::points_text::PointText> entries, const QString& text);
  // Whether the window may close: asks what to do with points changed since
  // they were last opened or saved.
  bool MayClose();
  // Asks for a file and writes the points to it; false when they were not
  // written.
  bool SavePointsAs();
  // Writes `bytes` to `path` through a temporary file; reports a failure.
  bool WriteFileSafely(const QString& path, const QByteArray& bytes);
  void UpdatePictureActions();
  // While a search runs, keeps `command` to run once it is done, and says so.
  bool DeferWhileSearching(std::function<void()> command);
  void RunDeferredCommands();
  // How many more points the search can index.
  std::size_t Room() const;

  bestcircle::window::ErrorReporter& errors_;
  std::unique_ptr<bestcircle::window::Dialogs> own_dialogs_;
  bestcircle::window::Dialogs& dialogs_;
  bestcircle::window::PointTableModel* const points_;
  QUndoStack* const history_;
  bestcircle::window::SearchRunner* const search_;
  std::vector<std::function<void()>> deferred_;
  // Set while a change is taken back: the list is not searched.
  bool taking_back_ = false;
  // Set when the last search was cancelled.
  bool search_cancelled_ = false;
  // Set when the window was asked to close during a search.
  bool close_when_done_ = false;
  QString separator_;
  bestcircle::window::UnitRandom random_;
  std::function<double()> next_random_;
};
